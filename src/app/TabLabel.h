// A label that sizes itself to its text and expands tab characters to the
// standard tab stops (every eight average character widths), so the figures
// of the Statistics page line up in columns.
#pragma once

#include <QLabel>

namespace quenlor::app {

class TabLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TabLabel(QWidget* parent = nullptr);

  void SetText(const QString& text);
  int TabStop() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace quenlor::app
