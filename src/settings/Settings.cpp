/*
 * Moves the program's settings between a profile file and the window, which it reaches only
 * through SettingsHost. Reading fills the window's edits, boxes, position and column widths from
 * the file, then takes the tags back out of the edits. Writing loads the file that is there, or
 * the starting file in its place, changes the known keys in memory, rebuilds the recent list if
 * one is given, and saves last, so other entries survive.
 */
#include "settings/Settings.h"

#include "catalogue/Pages.h"
#include "settings/ProfileFile.h"
#include "settings/RecentFiles.h"

namespace quenlor {

namespace {

// Saving, restoring and defaulting boxes all loop over this list, so a box left out of it is
// skipped by all three. The enum values also index SavedChecks and must stay within its size.
constexpr SettingsCheck kChecks[] = {SettingsCheck::Pos, SettingsCheck::Col, SettingsCheck::HtmlPath,
                                     SettingsCheck::TxtPath};

// Reading and writing share this key, so widths are found again only while prefix and column order
// stay the same. Columns count from 0: the third column's key ends in 2.
std::string ColumnKey(const PageInfo& info, int column) {
  return std::string(info.settingsPrefix) + std::to_string(column);
}

// A user's first write starts from the file the start read the values from,
// so the administrator's entries the user did not change are kept.
void LoadForWriting(ProfileFile& file, const std::string& iniPath, const std::string& startingFile) {
  // Loading comes first even for a missing file, because it ties the profile to iniPath: Save()
  // then writes there, and the starting file is only read.
  file.Load(iniPath);  // Save reports a file that could not be read
  if (file.Existed() || startingFile.empty() || startingFile == iniPath) return;
  ProfileFile starting;
  if (starting.Load(startingFile) && starting.Existed()) file.Parse(starting.Text());
}

}  // namespace

// No separator is added between the two parts.
std::string SettingsFilePath(const std::string& programFolder) {
  return programFolder + std::string(kSettingsFileName);
}

HtmlTags TagsFromEdits(const SettingsHost& host) {
  return {host.EditText(TagEdit::Table), host.EditText(TagEdit::HeaderCell), host.EditText(TagEdit::Row),
          host.EditText(TagEdit::Cell)};
}

void FillEdits(SettingsHost& host, const HtmlTags& tags) {
  host.SetEditText(TagEdit::Table, tags.TableTag);
  host.SetEditText(TagEdit::HeaderCell, tags.HeaderCellTag);
  host.SetEditText(TagEdit::Row, tags.RowTag);
  host.SetEditText(TagEdit::Cell, tags.CellTag);
}

SavedChecks SaveChecks(const SettingsHost& host) {
  SavedChecks checks{};
  for (SettingsCheck box : kChecks) checks[static_cast<std::size_t>(box)] = host.Checked(box);
  return checks;
}

void RestoreChecks(SettingsHost& host, const SavedChecks& checks) {
  for (SettingsCheck box : kChecks) host.SetChecked(box, checks[static_cast<std::size_t>(box)]);
}

void ApplyDefaultSettings(SettingsHost& host) {
  FillEdits(host, HtmlTags{});
  for (SettingsCheck box : kChecks) host.SetChecked(box, true);
}

// Returns whether the file was read. If it was not, the boxes, edits and both folder strings stay
// as the caller left them, so defaults must be in place beforehand; `tags` is filled either way.
// Quiet silences only a missing file, not a failed load.
bool ReadSettings(const std::string& iniPath, const std::string& programFolder, SettingsHost& host,
                  std::string& txtFolder, std::string& htmlFolder, HtmlTags& tags, MissingSettings missing) {
  // An empty iniPath skips the load and so counts as a missing file, not as an error.
  ProfileFile file;
  const Status loaded = iniPath.empty() ? Status::Ok() : file.Load(iniPath);
  const bool found = file.Existed() && loaded.IsOk();
  if (!found && loaded.IsOk() && missing == MissingSettings::Quiet) {
    // A new user of an installed program: nothing was lost, nothing to say.
  } else if (!found) {
    // A missing file is the usual first run; a path that is there but cannot
    // be read (a folder, a device, a read error) is named with its reason.
    host.Beep();
    host.ShowWarning(loaded.IsOk() ? std::string(kMissingSettingsText)
                                   : loaded.Message() + std::string(kUsingDefaultsText));
  } else {
    FillEdits(host, ReadHtmlTags(file));

    // The boxes are set before anything else is restored because the steps below ask the host
    // which groups to read. An absent key counts as checked.
    host.SetChecked(SettingsCheck::Col, file.ReadBool("Columns", "Remember", true));
    host.SetChecked(SettingsCheck::Pos, file.ReadBool("Window", "Remember", true));
    host.SetChecked(SettingsCheck::HtmlPath, file.ReadBool("Path", "Remember HTML", true));
    host.SetChecked(SettingsCheck::TxtPath, file.ReadBool("Path", "Remember TXT", true));

    if (host.Checked(SettingsCheck::Pos)) {
      // kNoWindowValue stands for an absent or unreadable number, so each of the four values can
      // be missing alone and leaves the host's own in place.
      if (int v = file.ReadInteger("Window", "Left", kNoWindowValue); v != kNoWindowValue)
        host.SetWindowLeft(v);
      if (int v = file.ReadInteger("Window", "Top", kNoWindowValue); v != kNoWindowValue)
        host.SetWindowTop(v);
      if (int v = file.ReadInteger("Window", "Width", kNoWindowValue); v != kNoWindowValue)
        host.SetWindowWidth(v);
      if (int v = file.ReadInteger("Window", "Height", kNoWindowValue); v != kNoWindowValue)
        host.SetWindowHeight(v);
    }

    if (host.Checked(SettingsCheck::Col)) {
      for (const PageInfo& info : TablePages())
        for (int column = 0, n = host.ColumnCount(info.page); column < n; ++column) {
          // 0 keeps the column's width; the program never writes a negative
          // width, so one in the file is ignored as well.
          int width = file.ReadInteger("Columns", ColumnKey(info, column), 0);
          if (width > 0) host.SetColumnWidth(info.page, column, width);
        }
    }

    // With the box off, the caller's folder is left alone; programFolder is used only when the box
    // is on and the key is absent.
    if (host.Checked(SettingsCheck::TxtPath)) txtFolder = file.ReadString("Path", "TXT", programFolder);
    if (host.Checked(SettingsCheck::HtmlPath)) htmlFolder = file.ReadString("Path", "HTML", programFolder);

    // In 64 bits: a stored edge plus a stored size may pass the int range.
    const long long top = host.WindowTop();
    // This check runs even with the position box off. On a screen 1080 high, a top of 1030 stays
    // and 1031 becomes 0.
    if (top > host.ScreenHeight() - 50LL || top < 0) host.SetWindowTop(0);
    const long long left = host.WindowLeft();
    // Left may be negative as long as 80 pixels reach onto the screen: at width 800, -720 stays
    // and -721 becomes 0.
    if (left > host.ScreenWidth() - 50LL || left + host.WindowWidth() < 80) host.SetWindowLeft(0);
  }
  tags = TagsFromEdits(host);
  return found;
}

// Values are stored even when their box is off; the next read then ignores them. A null
// recentFiles leaves the stored list untouched, while an empty one removes its section.
Status WriteSettingsAtEnd(const std::string& iniPath, const SettingsHost& host, const std::string& txtFolder,
                          const std::string& htmlFolder, const std::string& startingFile,
                          const std::vector<std::string>* recentFiles) {
  ProfileFile file;
  LoadForWriting(file, iniPath, startingFile);
  file.WriteBool("Window", "Remember", host.Checked(SettingsCheck::Pos));
  file.WriteInteger("Window", "Left", host.WindowLeft());
  file.WriteInteger("Window", "Top", host.WindowTop());
  file.WriteInteger("Window", "Width", host.WindowWidth());
  file.WriteInteger("Window", "Height", host.WindowHeight());
  file.WriteBool("Path", "Remember TXT", host.Checked(SettingsCheck::TxtPath));
  file.WriteBool("Path", "Remember HTML", host.Checked(SettingsCheck::HtmlPath));
  file.WriteString("Path", "TXT", txtFolder);
  file.WriteString("Path", "HTML", htmlFolder);
  file.WriteBool("Columns", "Remember", host.Checked(SettingsCheck::Col));
  for (const PageInfo& info : TablePages())
    for (int column = 0, n = host.ColumnCount(info.page); column < n; ++column)
      file.WriteInteger("Columns", ColumnKey(info, column), host.ColumnWidth(info.page, column));
  // Must follow every write above: a section created later would land behind the recent list.
  // Text() already holds the pending changes, so parsing it again loses none.
  if (recentFiles) file.Parse(WithRecentFilesLast(file.Text(), *recentFiles));
  return file.Save();
}

Status WriteHtmlSection(const std::string& iniPath, const HtmlTags& editTexts,
                        const std::string& startingFile, const std::vector<std::string>* recentFiles) {
  ProfileFile file;
  LoadForWriting(file, iniPath, startingFile);
  for (const HtmlTagKey& t : kHtmlTagKeys) file.WriteString("HTML", t.key, editTexts.*t.tag);
  if (recentFiles) file.Parse(WithRecentFilesLast(file.Text(), *recentFiles));
  return file.Save();
}

HtmlTags ReadHtmlTags(const ProfileFile& file) {
  HtmlTags tags;
  // Each tag's initial value serves as its own default, so a file with one of the keys changes
  // just that tag.
  for (const HtmlTagKey& t : kHtmlTagKeys) tags.*t.tag = file.ReadString("HTML", t.key, tags.*t.tag);
  return tags;
}

}  // namespace quenlor
