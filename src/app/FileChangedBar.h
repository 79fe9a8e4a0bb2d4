// The bar above the pages that says the open file changed on disk, with
// Reload and a close button. It does not stop the user's work as a message
// box would: the tables stay as they are until the user reloads.
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class QToolButton;

namespace quenlor::app {

class FileChangedBar : public QFrame {
  Q_OBJECT
 public:
  explicit FileChangedBar(QWidget* parent = nullptr);

  QLabel* Message = nullptr;
  QPushButton* ReloadButton = nullptr;
  QToolButton* CloseButton = nullptr;

 signals:
  void ReloadChosen();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quenlor::app
