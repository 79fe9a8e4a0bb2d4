// The program's help: its own HTML pages, shown in a window of the program
// with back, forward, contents and a find field; nothing goes to the network.
// The help folder is looked for beside the program (also in the build tree),
// then in the installed share folder, then in the desktop's data folders.
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolButton;

namespace quenlor::app {

class Dialogs;

inline constexpr char kHelpIndex[] = "index.html";

// The folders that may hold the help, in the order they are tried.
QStringList HelpFolderCandidates(const QString& programFolder);
// The first candidate that holds the help's index page; empty when none does.
QString FindHelpFolder(const QString& programFolder);
// The page and anchor of a help context, below `helpFolder`.
QUrl HelpTopicUrl(const QString& helpFolder, int context);

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  void ShowTopic(const QUrl& url);
  // Selects the next (or previous) place that holds the find field's text,
  // going round the page's end; false when the page does not hold it.
  bool FindNext(bool backwards = false);

  QToolButton* BackButton = nullptr;
  QToolButton* ForwardButton = nullptr;
  QToolButton* ContentsButton = nullptr;
  QLineEdit* FindEdit = nullptr;
  QToolButton* FindPreviousButton = nullptr;
  QToolButton* FindNextButton = nullptr;
  QLabel* FindStatus = nullptr;
  QTextBrowser* Browser = nullptr;

  // The window that gets the focus back when the help closes.
  void SetReturnWindow(QWidget* window) { returnTo_ = window; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QUrl home_;
  QPointer<QWidget> returnTo_;
};

// The shortest the help window is made to keep its owner's top in sight.
inline constexpr int kShortestHelpHeight = 240;

// Where a help window of `size` opens (outer bounds, on `area`, the screen's
// free area), so the reader still sees the window that asked (`owner`, outer
// bounds): beside it, on the right or else on the left, where the screen has
// room for the whole help; otherwise over it but below its top `keepVisible`
// pixels (title and toolbar), made shorter where the screen ends first, down
// to kShortestHelpHeight. Where not even that fits, centred on the owner.
// Always moved onto `area`.
QRect HelpPlace(const QSize& size, const QRect& owner, int keepVisible, const QRect& area);

// Opens the help at `context` in the program's help window, made a window of
// `parent` so a modal dialog that asks for help does not block it. A new
// help window keeps the title of `parent`'s window in sight and, where
// given, `keepVisible` (a part of it near its top, the toolbar). When no
// help is found, `dialogs` reports the page and the folders looked in.
void ShowHelp(Dialogs& dialogs, QWidget* parent, const QString& programFolder, int context,
              const QWidget* keepVisible = nullptr);
// The help window ShowHelp opened last, if it still exists.
HelpWindow* OpenHelpWindow();

}  // namespace quenlor::app
