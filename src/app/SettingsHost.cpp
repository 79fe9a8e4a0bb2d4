/*
 * Connects the main window and its settings page with the stored settings. ReadAtStart chooses the
 * place of the settings, passes this object to ReadSettings and then fits the window to the
 * screen; WriteTags and WriteAtEnd write back to the chosen place, so ReadAtStart must come first.
 * Window bounds set meanwhile are collected in pending_ and reach the window only in
 * FitOntoScreen. The getters then weigh the window's present bounds against fitted_ and kept_, so
 * that a fit forced by the screen is not mistaken for the user's choice.
 */
#include "app/SettingsHost.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <limits>

#include "app/Cp1252.h"
#include "app/Dialogs.h"
#include "app/LocalPath.h"
#include "app/SettingsPage.h"
#include "platform/CacheFolder.h"
#include "settings/ProfileFile.h"
#include "settings/RecentFiles.h"

namespace quenlor::app {

namespace {

QRect Screen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 640, 480);
}
// The screen's area without panels and docks.
QRect AvailableArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

// Limits instead of wrapping: 3000000000 becomes 2147483647.
int ClampInt(std::int64_t v) {
  return static_cast<int>(
      std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

WindowSettingsHost::WindowSettingsHost(QWidget& window, Dialogs& dialogs, SettingsPage& page,
                                       std::function<QHeaderView*(Page)> header,
                                       std::function<std::vector<std::string>()> recentFiles)
    : window_(window),
      dialogs_(dialogs),
      page_(page),
      header_(std::move(header)),
      recentFiles_(std::move(recentFiles)),
      registry_(CreateSystemRegistry()) {}

WindowSettingsHost::~WindowSettingsHost() = default;

void WindowSettingsHost::SetRegistryReader(std::unique_ptr<RegistryReader> registry) {
  registry_ = std::move(registry);
}

std::vector<std::string> WindowSettingsHost::ReadAtStart() {
  read_ = true;
  programFolder_ = programFolderOverride_ ? *programFolderOverride_
                                          : ProgramFolderOf(ToLocal(QCoreApplication::applicationFilePath()));
  place_ = ChooseSettingsPlace(programFolder_,
                               folderFactsOverride_ ? *folderFactsOverride_ : ExamineFolders(programFolder_));
  // Both export folders begin as the start folder and are then passed to ReadSettings.
  txtFolder_ = place_.startFolder;
  htmlFolder_ = place_.startFolder;
  // Without a registry reader the cache folder lookup is skipped and openFolder_ keeps its value.
  if (registry_) LocateCacheFolder(*registry_, place_.startFolder, openFolder_);
  startingFile_ = StartingSettingsFile(place_);
  ReadSettings(startingFile_, place_.startFolder, *this, txtFolder_, htmlFolder_, tags_,
               place_.perUser ? MissingSettings::Quiet : MissingSettings::Warn);
  // Must follow ReadSettings, since bounds set through the setters are still only pending until
  // this call.
  FitOntoScreen();
  if (startingFile_.empty()) return {};
  ProfileFile settings;
  settings.Load(startingFile_);
  return ReadRecentFiles(settings);
}

bool WindowSettingsHost::WriteTags() {
  const HtmlTags tags = TagsFromEdits(*this);
  const std::vector<std::string> recent = recentFiles_ ? recentFiles_() : std::vector<std::string>();
  // Nothing is written unless the folder could be prepared; either failure ends in the same error
  // dialog.
  Status s = PrepareSettingsFolder(place_);
  if (s) s = WriteHtmlSection(place_.settingsFile, tags, startingFile_, &recent);
  if (!s) {
    dialogs_.Error(&window_, QString::fromStdString(s.Message()));
    return false;
  }
  // Taken over only after a successful write, so tags_ keeps its former value when saving fails.
  tags_ = tags;
  return true;
}

void WindowSettingsHost::WriteAtEnd(QWidget* errorParent) {
  // Does nothing when the settings were never read, which keeps unread defaults from being stored,
  // or when this has already run. The flag is set before writing, so a failed attempt is not
  // repeated.
  if (!read_ || written_) return;
  written_ = true;
  const std::vector<std::string> recent = recentFiles_ ? recentFiles_() : std::vector<std::string>();
  Status s = PrepareSettingsFolder(place_);
  if (s) s = WriteSettingsAtEnd(place_.settingsFile, *this, txtFolder_, htmlFolder_, startingFile_, &recent);
  if (!s) dialogs_.Error(errorParent, QString::fromStdString(s.Message()));
}

void WindowSettingsHost::Beep() {
  dialogs_.Beep();
}
void WindowSettingsHost::ShowWarning(const std::string& text) {
  dialogs_.Warning(&window_, FromCp1252(text));
}

std::string WindowSettingsHost::EditText(TagEdit edit) const {
  return ToCp1252(page_.Edit(edit)->text());
}
void WindowSettingsHost::SetEditText(TagEdit edit, const std::string& text) {
  page_.Edit(edit)->setText(FromCp1252(text));
}
bool WindowSettingsHost::Checked(SettingsCheck box) const {
  return page_.Box(box)->isChecked();
}
void WindowSettingsHost::SetChecked(SettingsCheck box, bool checked) {
  page_.Box(box)->setChecked(checked);
}

// Returns the wanted position as long as the window still stands where fitting put it. If 1900 was
// wanted and 1100 fitted, an untouched window reports 1900, but one moved to 300 reports 300.
// WindowTop works alike, and width and height do so when they were shrunk.
int WindowSettingsHost::WindowLeft() const {
  if (pending_) return ClampInt(pending_->left);
  const int now = window_.frameGeometry().x();
  return fitted_.outer.x() != kept_.left && now == fitted_.outer.x() ? ClampInt(kept_.left) : now;
}
int WindowSettingsHost::WindowTop() const {
  if (pending_) return ClampInt(pending_->top);
  const int now = window_.frameGeometry().y();
  return fitted_.outer.y() != kept_.top && now == fitted_.outer.y() ? ClampInt(kept_.top) : now;
}
int WindowSettingsHost::WindowWidth() const {
  if (pending_) return ClampInt(pending_->width);
  const int now = window_.frameGeometry().width();
  return fitted_.widthShrunk && now == fitted_.outer.width() ? ClampInt(kept_.width) : now;
}
int WindowSettingsHost::WindowHeight() const {
  if (pending_) return ClampInt(pending_->height);
  const int now = window_.frameGeometry().height();
  return fitted_.heightShrunk && now == fitted_.outer.height() ? ClampInt(kept_.height) : now;
}
void WindowSettingsHost::SetWindowLeft(int left) {
  Pending().left = left;
}
void WindowSettingsHost::SetWindowTop(int top) {
  Pending().top = top;
}
void WindowSettingsHost::SetWindowWidth(int width) {
  // Raises too small a width to the minimum, frame included, as the stored bounds are outer ones.
  Pending().width = std::max<std::int64_t>(width, MinimumOuterSize(Frame()).width());
}
void WindowSettingsHost::SetWindowHeight(int height) {
  Pending().height = std::max<std::int64_t>(height, MinimumOuterSize(Frame()).height());
}

void WindowSettingsHost::FitOntoScreen() {
  const QMargins frame = Frame();
  const QSize minimum = MinimumOuterSize(frame);
  // Qt's minimum size excludes the frame, so the margins are taken off the outer minimum.
  window_.setMinimumSize(minimum.width() - frame.left() - frame.right(),
                         minimum.height() - frame.top() - frame.bottom());
  const StoredBounds wanted = pending_ ? *pending_ : Current();
  // From here on the getters read the real window again; wanted is a copy and outlives the reset.
  pending_.reset();
  fitted_ = FitWindowBounds(wanted, AvailableArea(), frame);
  kept_ = wanted;
  // resize takes the size without the frame while move places the frame's corner, hence the client
  // size here and the outer corner below.
  window_.resize(fitted_.client.size());
  window_.move(fitted_.outer.topLeft());
}

int WindowSettingsHost::ColumnCount(Page page) const {
  return header_(page)->count();
}
int WindowSettingsHost::ColumnWidth(Page page, int column) const {
  return header_(page)->sectionSize(column);
}
void WindowSettingsHost::SetColumnWidth(Page page, int column, int width) {
  // The header refuses wider sections; the widest it allows is kept instead.
  QHeaderView* header = header_(page);
  header->resizeSection(column, std::min(width, header->maximumSectionSize()));
}

int WindowSettingsHost::ScreenWidth() const {
  return Screen().width();
}
int WindowSettingsHost::ScreenHeight() const {
  return Screen().height();
}

// QRect::right and bottom lie one short of the true edge, but on both rectangles, so the
// differences come out right. The margins are zero while the window has no frame yet.
QMargins WindowSettingsHost::Frame() const {
  const QRect outer = window_.frameGeometry();
  const QRect inner = window_.geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}
StoredBounds WindowSettingsHost::Current() const {
  const QRect outer = window_.frameGeometry();
  return {outer.x(), outer.y(), outer.width(), outer.height()};
}
StoredBounds& WindowSettingsHost::Pending() {
  // The first setter starts from the window's current bounds, so sides that are never set keep
  // their present values.
  if (!pending_) pending_ = Current();
  return *pending_;
}

}  // namespace quenlor::app
