#include "app/HelpWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/Application.h"
#include "app/Dialogs.h"
#include "app/WindowBounds.h"

namespace quenlor::app {

namespace {

// Help contexts and the anchors of their topics in the index page.
struct HelpTopic {
  int context;
  const char* anchor;
};
constexpr HelpTopic kTopics[] = {
    {kHelpContext, "quenlor"},
};

QPointer<HelpWindow>& LastWindow() {
  static QPointer<HelpWindow> window;
  return window;
}

QToolButton* ToolButton(QWidget* parent, const char* name, const QString& text, const QString& tip) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(text);
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

QStringList HelpFolderCandidates(const QString& programFolder) {
  QStringList folders;
  if (!programFolder.isEmpty()) {
    const QDir program(programFolder);
    folders << QDir::cleanPath(program.filePath(QStringLiteral("help")));
    // Installed: bin/quenlor finds share/quenlor/help by the same relative
    // path in any prefix, also in a package unpacked somewhere else.
    folders << QDir::cleanPath(program.filePath(QStringLiteral(QUENLOR_HELP_FROM_BIN)));
  }
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    folders << QDir::cleanPath(QDir(data).filePath(QStringLiteral("quenlor/help")));
  folders.removeDuplicates();
  return folders;
}

QString FindHelpFolder(const QString& programFolder) {
  for (const QString& folder : HelpFolderCandidates(programFolder))
    if (QFileInfo(QDir(folder).filePath(QString::fromLatin1(kHelpIndex))).isFile()) return folder;
  return {};
}

QUrl HelpTopicUrl(const QString& helpFolder, int context) {
  QUrl url = QUrl::fromLocalFile(QDir(helpFolder).filePath(QString::fromLatin1(kHelpIndex)));
  for (const HelpTopic& topic : kTopics)
    if (topic.context == context) url.setFragment(QString::fromLatin1(topic.anchor));
  return url;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Quenlor Help"));
  // Closing the main window ends the program even while the help is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  resize(640, 560);

  BackButton = ToolButton(this, "BackButton", QStringLiteral("< Back"), QStringLiteral("Back (Alt+Left)"));
  ForwardButton =
      ToolButton(this, "ForwardButton", QStringLiteral("Forward >"), QStringLiteral("Forward (Alt+Right)"));
  ContentsButton = ToolButton(this, "ContentsButton", QStringLiteral("Contents"), QStringLiteral("Contents"));
  auto* findLabel = new QLabel(QStringLiteral("&Find:"), this);
  FindEdit = new QLineEdit(this);
  FindEdit->setObjectName(QStringLiteral("FindEdit"));
  FindEdit->setClearButtonEnabled(true);
  FindEdit->setPlaceholderText(QStringLiteral("Find in the help (Ctrl+F)"));
  FindEdit->setAccessibleName(QStringLiteral("Find in the help"));
  findLabel->setBuddy(FindEdit);
  FindPreviousButton = ToolButton(this, "FindPreviousButton", QStringLiteral("Previous"),
                                  QStringLiteral("Find previous (Shift+F3)"));
  FindNextButton =
      ToolButton(this, "FindNextButton", QStringLiteral("Next"), QStringLiteral("Find next (F3)"));
  FindStatus = new QLabel(this);
  FindStatus->setObjectName(QStringLiteral("FindStatus"));

  Browser = new QTextBrowser(this);
  Browser->setObjectName(QStringLiteral("Browser"));
  // Links to other sites are not followed: the help stays offline.
  Browser->setOpenExternalLinks(false);
  Browser->setOpenLinks(true);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 4, 4, 4);
  bar->addWidget(BackButton);
  bar->addWidget(ForwardButton);
  bar->addWidget(ContentsButton);
  bar->addSpacing(12);
  bar->addWidget(findLabel);
  bar->addWidget(FindEdit, 1);
  bar->addWidget(FindPreviousButton);
  bar->addWidget(FindNextButton);
  bar->addWidget(FindStatus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addLayout(bar);
  column->addWidget(Browser, 1);

  BackButton->setEnabled(false);
  ForwardButton->setEnabled(false);
  connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QWidget::setEnabled);
  connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QWidget::setEnabled);
  connect(BackButton, &QToolButton::clicked, Browser, &QTextBrowser::backward);
  connect(ForwardButton, &QToolButton::clicked, Browser, &QTextBrowser::forward);
  connect(ContentsButton, &QToolButton::clicked, this, [this] { Browser->setSource(home_); });
  connect(Browser, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = Browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Quenlor Help") : title);
  });
  connect(FindEdit, &QLineEdit::returnPressed, this, [this] { FindNext(false); });
  connect(FindEdit, &QLineEdit::textChanged, this, [this] { FindStatus->clear(); });
  connect(FindNextButton, &QToolButton::clicked, this, [this] { FindNext(false); });
  connect(FindPreviousButton, &QToolButton::clicked, this, [this] { FindNext(true); });
}

void HelpWindow::ShowTopic(const QUrl& url) {
  QUrl page = url;
  page.setFragment(QString());
  home_ = page;
  Browser->setSource(url);
  // The same page again is no new source, so the browser would stay where
  // the reader left it.
  if (!url.fragment().isEmpty()) Browser->scrollToAnchor(url.fragment());
}

bool HelpWindow::FindNext(bool backwards) {
  const QString text = FindEdit->text();
  if (text.isEmpty()) return false;
  const QTextDocument::FindFlags flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  if (Browser->find(text, flags)) {
    FindStatus->clear();
    return true;
  }
  // Round the end of the page and try once more from the other end.
  QTextCursor cursor = Browser->textCursor();
  cursor.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
  Browser->setTextCursor(cursor);
  if (Browser->find(text, flags)) {
    FindStatus->setText(backwards ? QStringLiteral("From the end") : QStringLiteral("From the top"));
    return true;
  }
  FindStatus->setText(QStringLiteral("Not found"));
  return false;
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Find)) {
    FindEdit->setFocus();
    FindEdit->selectAll();
  } else if (event->matches(QKeySequence::FindNext)) {
    FindNext(false);
  } else if (event->matches(QKeySequence::FindPrevious)) {
    FindNext(true);
  } else if (event->matches(QKeySequence::Back)) {
    Browser->backward();
  } else if (event->matches(QKeySequence::Forward)) {
    Browser->forward();
  } else if (event->key() == Qt::Key_Escape) {
    close();
  } else {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
}

void HelpWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Without a window manager nobody else hands the focus on, and it would
  // stay with the root window until a click.
  if (!event->spontaneous() && returnTo_ && returnTo_->isVisible()) returnTo_->activateWindow();
}

QRect HelpPlace(const QSize& size, const QRect& owner, int keepVisible, const QRect& area) {
  const auto onArea = [&area](const QRect& place) {
    return FitWindowBounds({place.x(), place.y(), place.width(), place.height()}, area, QMargins()).outer;
  };
  const int besideRight = owner.x() + owner.width();
  if (besideRight + size.width() <= area.x() + area.width())
    return onArea(QRect(QPoint(besideRight, owner.y()), size));
  const int besideLeft = owner.x() - size.width();
  if (besideLeft >= area.x()) return onArea(QRect(QPoint(besideLeft, owner.y()), size));
  QRect place(QPoint(), size);
  place.moveCenter(owner.center());
  const int top = std::max(owner.y() + keepVisible, area.y());
  const int room = area.y() + area.height() - top;
  if (room >= std::min(size.height(), kShortestHelpHeight)) {
    place.moveTop(top);
    place.setHeight(std::min(size.height(), room));
  }
  return onArea(place);
}

void ShowHelp(Dialogs& dialogs, QWidget* parent, const QString& programFolder, int context,
              const QWidget* keepVisible) {
  const QString folder = FindHelpFolder(programFolder);
  if (folder.isEmpty()) {
    // The user can look for these: the page the help starts from and every
    // folder that was searched for it.
    dialogs.Error(parent, QStringLiteral("Cannot find the help: its page \"%1\" is in none of "
                                         "these folders:\n%2")
                              .arg(QString::fromLatin1(kHelpIndex))
                              .arg(QDir::toNativeSeparators(HelpFolderCandidates(programFolder).join('\n'))));
    return;
  }
  QPointer<HelpWindow>& window = LastWindow();
  QWidget* asking = QApplication::activeWindow();
  if (!asking && parent) asking = parent->window();
  if (!window) {
    window = new HelpWindow(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Placed by the program, also where no window manager would place it
    // (it would open at 0,0), and so as not to hide the window it helps with.
    if (parent) {
      const QWidget* owner = parent->window();
      const QScreen* screen = owner->screen();
      const QRect outer = owner->frameGeometry();
      const QRect area = screen ? screen->availableGeometry() : outer;
      const int keep = keepVisible && keepVisible->window() == owner
                           ? keepVisible->mapToGlobal(QPoint(0, keepVisible->height())).y() - outer.y()
                           : owner->geometry().y() - outer.y();
      // A window not yet shown has no frame; the owner's tells what the
      // window manager will add.
      const QRect inner = owner->geometry();
      const QMargins frame(inner.x() - outer.x(), inner.y() - outer.y(), outer.right() - inner.right(),
                           outer.bottom() - inner.bottom());
      const QRect place = HelpPlace(window->size().grownBy(frame), outer, keep, area);
      window->resize(place.size().shrunkBy(frame));
      window->move(place.topLeft());
    }
  } else if (window->parentWidget() != parent) {
    // A window of the asking one: a modal dialog blocks every other window.
    const QRect place = window->geometry();
    window->setParent(parent, Qt::Window);
    window->setGeometry(place);
  }
  // Help asked for again from the help itself keeps the window it came from.
  if (asking && asking != window) window->SetReturnWindow(asking);
  // Shown first: the view scrolls to the topic only once it has its size.
  window->show();
  window->ShowTopic(HelpTopicUrl(folder, context));
  window->raise();
  window->activateWindow();
}

HelpWindow* OpenHelpWindow() {
  return LastWindow();
}

}  // namespace quenlor::app
