// The main window as the settings load and save see it: the settings page's
// edits and boxes, the window's outer bounds, the tables' column widths, the
// screen, the beep and the warning. The Qt-free settings logic works through
// this; tests give it a fake instead.
//
// It also does the window's reads and writes of the settings file: the read
// at the first activation, which decides where the file lives and the
// folders and tags of the run, the tags written by OK on the settings page,
// and the write at the end of the run.
#pragma once

#include <QHeaderView>
#include <QMargins>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/WindowBounds.h"
#include "export/HtmlTags.h"
#include "platform/Registry.h"
#include "settings/Settings.h"
#include "settings/SettingsPlace.h"

class QWidget;

namespace quenlor::app {

class Dialogs;
class SettingsPage;

class WindowSettingsHost : public SettingsHost {
 public:
  // All must outlive the host; `header` gives a table page's header,
  // `recentFiles` the recent files whenever the file is written.
  WindowSettingsHost(QWidget& window, Dialogs& dialogs, SettingsPage& page,
                     std::function<QHeaderView*(Page)> header,
                     std::function<std::vector<std::string>()> recentFiles = {});
  ~WindowSettingsHost() override;

  // What the first activation finds out itself, given instead (tests): the
  // program's folder (ending in the separator), the facts that place the
  // settings file, the registry the player's cache folder is read from.
  void OverrideProgramFolder(std::string folder) { programFolderOverride_ = std::move(folder); }
  void OverrideFolderFacts(FolderFacts facts) { folderFactsOverride_ = std::move(facts); }
  void SetRegistryReader(std::unique_ptr<RegistryReader> registry);

  // The first activation's read: ProgramFolder, where the settings file
  // lives, the player's cache folder, then the file's settings put onto the
  // window (with a warning where it is missing beside the program) and the
  // window fitted onto the screen. Returns the recent files the file keeps.
  std::vector<std::string> ReadAtStart();
  // OK on the settings page: the page's tags written to the file and taken
  // for the exports; false, with the error box shown, when they could not
  // be written.
  bool WriteTags();
  // The write at the end of the run, once, with its error box over
  // `errorParent`. A window that never read its settings writes none:
  // writing would put defaults over the user's file.
  void WriteAtEnd(QWidget* errorParent);

  // What the read decided.
  const std::string& ProgramFolder() const { return programFolder_; }
  const SettingsPlace& Place() const { return place_; }
  // The folder the Open dialog starts in: the player's cache folder.
  const std::string& OpenFolder() const { return openFolder_; }
  // The exports' last folders; an export sets its own.
  std::string& TxtFolder() { return txtFolder_; }
  std::string& HtmlFolder() { return htmlFolder_; }
  const std::string& TxtFolder() const { return txtFolder_; }
  const std::string& HtmlFolder() const { return htmlFolder_; }
  const HtmlTags& Tags() const { return tags_; }

  void Beep() override;
  void ShowWarning(const std::string& text) override;

  std::string EditText(TagEdit edit) const override;
  void SetEditText(TagEdit edit, const std::string& text) override;
  bool Checked(SettingsCheck box) const override;
  void SetChecked(SettingsCheck box, bool checked) override;

  // While the settings load runs, the bounds it sets are only noted; once it
  // is done FitOntoScreen places the window. At the end a place or size the
  // program had to change is reported as stored until the user moves or
  // resizes the window, so fitting onto a smaller screen never loses them.
  int WindowLeft() const override;
  int WindowTop() const override;
  int WindowWidth() const override;
  int WindowHeight() const override;
  void SetWindowLeft(int left) override;
  void SetWindowTop(int top) override;
  // The minimum size holds at once, so the left rule judges the real width.
  void SetWindowWidth(int width) override;
  void SetWindowHeight(int height) override;

  // Moves the window onto the free area of its screen, shrinking only what
  // is larger than that area, with the frame the window really has.
  void FitOntoScreen();

  int ColumnCount(Page page) const override;
  int ColumnWidth(Page page, int column) const override;
  void SetColumnWidth(Page page, int column, int width) override;

  int ScreenWidth() const override;
  int ScreenHeight() const override;

 private:
  QMargins Frame() const;
  StoredBounds Current() const;
  StoredBounds& Pending();

  QWidget& window_;
  Dialogs& dialogs_;
  SettingsPage& page_;
  std::function<QHeaderView*(Page)> header_;
  std::function<std::vector<std::string>()> recentFiles_;

  std::optional<std::string> programFolderOverride_;
  std::optional<FolderFacts> folderFactsOverride_;
  std::unique_ptr<RegistryReader> registry_;
  std::string programFolder_;
  SettingsPlace place_;
  std::string startingFile_;  // the file the start read, seed of a user's first write
  std::string openFolder_;
  std::string txtFolder_;
  std::string htmlFolder_;
  HtmlTags tags_;
  bool read_ = false;
  bool written_ = false;

  std::optional<StoredBounds> pending_;  // bounds noted by the settings load
  StoredBounds kept_;                    // what the load asked for
  FittedBounds fitted_;                  // where the window was put
};

}  // namespace quenlor::app
