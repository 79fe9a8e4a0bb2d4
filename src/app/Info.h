// The modal Info dialog: title and version, maker, contact, the player's
// picture and an "OK" hover button.
#pragma once

#include <QDialog>
#include <QString>
#include <string_view>

class QFrame;
class QLabel;

namespace quenlor {
class THBitBtn;
}

namespace quenlor::app {

class Dialogs;

// "December 2026" for the release date "2026-12-15" (YYYY-MM-DD); the month
// in English whatever the desktop's language, as the rest of the dialog.
// Empty for a date not in that form.
QString ReleaseMonthText(std::string_view isoDate);

class TInfoForm : public QDialog {
  Q_OBJECT
 public:
  // `dialogs` must outlive the dialog; it reports a missing help file.
  explicit TInfoForm(Dialogs& dialogs, QWidget* parent = nullptr);

  // Where F1 looks for the help file first.
  void SetProgramFolder(const QString& folder) { programFolder_ = folder; }

  void HBitBtn1Click();
  // Places the dialog in the middle of the desktop's free area (of the screen
  // its owner is on). `frame` is the size the window frame adds to the
  // client area, as the owner's frame shows it.
  void CentreOnDesktop(QSize frame);

  QLabel* Panel1 = nullptr;
  QLabel* Panel2 = nullptr;
  QLabel* Panel3 = nullptr;
  THBitBtn* HBitBtn1 = nullptr;
  QFrame* Panel4 = nullptr;
  QLabel* Image1 = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormCreate();

  Dialogs& dialogs_;
  QString programFolder_;
};

}  // namespace quenlor::app
