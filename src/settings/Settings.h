// Loading and saving the settings file "Quenlor.ini" of the main window, as
// logic over the window's controls seen through SettingsHost: the real window
// implements it with its widgets, tests with a fake.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Columns.h"
#include "export/HtmlTags.h"
#include "platform/Status.h"

namespace quenlor {

class ProfileFile;

inline constexpr std::string_view kSettingsFileName = "Quenlor.ini";
inline constexpr std::string_view kMissingSettingsText = "\"Quenlor.ini\" not found !\n\r\rUsing defaults.";
// Follows the reason when the settings file is there but cannot be read.
inline constexpr std::string_view kUsingDefaultsText = "\n\r\rUsing defaults.";
// A window bound read with this value (its default) is not applied.
inline constexpr int kNoWindowValue = -9999;

// The four edit fields of the settings page.
enum class TagEdit { Table, HeaderCell, Row, Cell };
// The four check boxes, in the order of SavedChecks: window position
// (PosCheckBox), column widths (ColCheckBox), HTML path (HTMLPathCheckBox),
// TXT path (TxtPathCheckBox).
enum class SettingsCheck { Pos, Col, HtmlPath, TxtPath };
using SavedChecks = std::array<bool, 4>;

class SettingsHost {
 public:
  virtual ~SettingsHost() = default;

  virtual void Beep() = 0;
  // A warning message box with an OK button.
  virtual void ShowWarning(const std::string& text) = 0;

  virtual std::string EditText(TagEdit edit) const = 0;
  virtual void SetEditText(TagEdit edit, const std::string& text) = 0;
  virtual bool Checked(SettingsCheck box) const = 0;
  virtual void SetChecked(SettingsCheck box, bool checked) = 0;

  // The main window's outer bounds in screen pixels. The setters keep the
  // window's minimum size, so a getter may return more than was set.
  virtual int WindowLeft() const = 0;
  virtual int WindowTop() const = 0;
  virtual int WindowWidth() const = 0;
  virtual int WindowHeight() const = 0;
  virtual void SetWindowLeft(int left) = 0;
  virtual void SetWindowTop(int top) = 0;
  virtual void SetWindowWidth(int width) = 0;
  virtual void SetWindowHeight(int height) = 0;

  virtual int ColumnCount(Page page) const = 0;
  virtual int ColumnWidth(Page page, int column) const = 0;
  virtual void SetColumnWidth(Page page, int column, int width) = 0;

  // The primary screen's size in pixels.
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
};

// ProgramFolder + "Quenlor.ini".
std::string SettingsFilePath(const std::string& programFolder);

// What a start without a settings file says: a program folder that lost its
// file warns; a new user of an installed program starts quietly.
enum class MissingSettings { Warn, Quiet };

// The settings load of the window's first activation. `txtFolder` and
// `htmlFolder` come in as ProgramFolder and are replaced by the stored
// folders when their boxes say so; `tags` receives the four edit texts in
// every case. Returns false when the file was missing (after the beep and the
// warning unless `missing` is Quiet; an empty `iniPath` is a missing file).
bool ReadSettings(const std::string& iniPath, const std::string& programFolder, SettingsHost& host,
                  std::string& txtFolder, std::string& htmlFolder, HtmlTags& tags,
                  MissingSettings missing = MissingSettings::Warn);

// The settings save at program end: the sections Window, Path and Columns,
// every entry whatever the boxes say, in one atomic replace of the file. When
// `iniPath` is not there yet, the new file starts as a copy of
// `startingFile` (the shared settings the start read), if given. With
// `recentFiles` the list of recent files is written as the file's last
// section (see RecentFiles.h); without it that section is left as it stands.
Status WriteSettingsAtEnd(const std::string& iniPath, const SettingsHost& host, const std::string& txtFolder,
                          const std::string& htmlFolder, const std::string& startingFile = {},
                          const std::vector<std::string>* recentFiles = nullptr);

// The HTML section, written by the settings page's OK from its four edits;
// `startingFile` and `recentFiles` as above.
Status WriteHtmlSection(const std::string& iniPath, const HtmlTags& editTexts,
                        const std::string& startingFile = {},
                        const std::vector<std::string>* recentFiles = nullptr);

// The four tags of a settings file's [HTML] section; a key it lacks gives
// that tag's default.
HtmlTags ReadHtmlTags(const ProfileFile& file);

// The page's helpers: the four edit texts as tags and back, the boxes' states
// (SettingsTabSheetShow) and their restoring (AbortHBitBtnClick), and the
// design-time values of DefaultHBitBtnClick.
HtmlTags TagsFromEdits(const SettingsHost& host);
void FillEdits(SettingsHost& host, const HtmlTags& tags);
SavedChecks SaveChecks(const SettingsHost& host);
void RestoreChecks(SettingsHost& host, const SavedChecks& checks);
void ApplyDefaultSettings(SettingsHost& host);

}  // namespace quenlor
