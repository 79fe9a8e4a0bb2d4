// Where the settings live: beside a program in a folder of its own, per user
// for an installed one, decided from the install layout and never from who
// runs the program.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "settings/SettingsPlace.h"
#include "support/OrdinaryUser.h"
#include "support/StatusChecks.h"
#include "support/TempFolder.h"

namespace quenlor {
namespace {

using testing::OrdinaryUserBase;
using testing::TempFolder;
namespace fs = std::filesystem;

// Sets environment variables for one scope and puts the old values back.
class ScopedEnvironment {
 public:
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }
  void Set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(SettingsPlace, BesideAProgramOfItsOwnFolderPerUserWhenInstalled) {
  const FolderFacts facts{
      false, "/home/u/.config/Quenlor/", {"/etc/xdg/Quenlor/", "/opt/xdg/Quenlor/"}, "/home/u/Documents/"};
  const SettingsPlace own = ChooseSettingsPlace("/opt/q/", facts);
  EXPECT_EQ(own.settingsFile, "/opt/q/Quenlor.ini");
  EXPECT_EQ(own.startFolder, "/opt/q/");
  EXPECT_FALSE(own.perUser);
  EXPECT_TRUE(own.sharedFiles.empty());

  FolderFacts installedFacts = facts;
  installedFacts.installed = true;
  const SettingsPlace installed = ChooseSettingsPlace("/usr/bin/", installedFacts);
  EXPECT_EQ(installed.settingsFile, "/home/u/.config/Quenlor/Quenlor.ini");
  EXPECT_EQ(installed.startFolder, "/home/u/Documents/");
  EXPECT_TRUE(installed.perUser);
  // The administrator's files in the order of importance, then the one beside
  // the program; none is ever the file written.
  EXPECT_EQ(installed.sharedFiles,
            (std::vector<std::string>{"/etc/xdg/Quenlor/Quenlor.ini", "/opt/xdg/Quenlor/Quenlor.ini",
                                      "/usr/bin/Quenlor.ini"}));

  // Without a home there is no file of the user's, and still none beside
  // the program.
  installedFacts.configFolder.clear();
  const SettingsPlace homeless = ChooseSettingsPlace("/usr/bin/", installedFacts);
  EXPECT_EQ(homeless.settingsFile, "");
  EXPECT_TRUE(homeless.perUser);
  EXPECT_FALSE(PrepareSettingsFolder(homeless).IsOk());
}

// A prefix laid out as the install rules lay it out, or partly.
std::string MakePrefix(const TempFolder& base, const std::string& name, const std::string& binName,
                       bool withHelp) {
  fs::create_directories(base.File(name + "/" + binName));
  fs::create_directories(base.File(name + "/share/quenlor/help"));
  if (withHelp) base.Write(name + "/share/quenlor/help/index.html", "<html></html>");
  return base.File(name + "/" + binName + "/");
}

TEST(SettingsPlace, AnInstalledProgramIsKnownByItsLayout) {
  TempFolder base;
  EXPECT_TRUE(ExamineFolders(MakePrefix(base, "usr", "bin", true)).installed);
  EXPECT_FALSE(ExamineFolders(MakePrefix(base, "nohelp", "bin", false)).installed);
  EXPECT_FALSE(ExamineFolders(MakePrefix(base, "other", "tools", true)).installed);
  EXPECT_FALSE(ExamineFolders(MakePrefix(base, "near", "bin2", true)).installed);
  // A help folder beside the program is a program folder of its own.
  fs::create_directories(base.File("own/help"));
  base.Write("own/help/index.html", "");
  EXPECT_FALSE(ExamineFolders(base.File("own/")).installed);
  EXPECT_FALSE(ExamineFolders(base.File("missing/bin/")).installed);
}

// Run as root and again as "nobody" by this program's AsRoot test: a prefix
// this user may not write is installed or not by its layout alone, so root
// never creates a file where every other user then finds it.
TEST(AsOrdinaryUser, TheLayoutDecidesWhateverThisUserMayWrite) {
  TempFolder base(OrdinaryUserBase());
  const std::string installed = MakePrefix(base, "installed", "bin", true);
  const std::string own = MakePrefix(base, "own", "program", true);
  for (const std::string& folder : {installed, own}) {
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
    fs::permissions(folder, fs::perms::others_write | fs::perms::group_write, fs::perm_options::remove);
  }
  EXPECT_TRUE(SettingsPlaceOf(installed).perUser);
  EXPECT_FALSE(SettingsPlaceOf(own).perUser);
  EXPECT_EQ(SettingsPlaceOf(own).settingsFile, own + "Quenlor.ini");
  EXPECT_EQ(SettingsPlaceOf(own).startFolder, own);
  for (const std::string& folder : {installed, own})
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
}

TEST(SettingsPlace, TheUsersFoldersComeFromTheEnvironment) {
  TempFolder home;
  ScopedEnvironment env;
  env.Set("HOME", home.Folder().substr(0, home.Folder().size() - 1));
  env.Set("XDG_CONFIG_HOME", std::nullopt);
  env.Set("XDG_CONFIG_DIRS", std::nullopt);

  // The defaults: ~/.config, /etc/xdg, and home when there is no Documents.
  FolderFacts facts = ExamineFolders("/nowhere/bin/");
  EXPECT_EQ(facts.configFolder, home.File(".config/Quenlor/"));
  EXPECT_EQ(facts.systemConfigFolders, std::vector<std::string>{"/etc/xdg/Quenlor/"});
  EXPECT_EQ(facts.documentsFolder, home.Folder());
  fs::create_directories(home.File("Documents"));
  EXPECT_EQ(ExamineFolders("/nowhere/bin/").documentsFolder, home.File("Documents/"));

  // Set folders, a relative entry ignored as the base directory rules ask,
  // and the documents folder the desktop names.
  env.Set("XDG_CONFIG_HOME", home.File("conf"));
  env.Set("XDG_CONFIG_DIRS", "/site/xdg/:relative:/etc/xdg");
  fs::create_directories(home.File("Papers"));
  fs::create_directories(home.File("conf"));
  home.Write("conf/user-dirs.dirs",
             "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
             "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  facts = ExamineFolders("/nowhere/bin/");
  EXPECT_EQ(facts.configFolder, home.File("conf/Quenlor/"));
  EXPECT_EQ(facts.systemConfigFolders, (std::vector<std::string>{"/site/xdg/Quenlor/", "/etc/xdg/Quenlor/"}));
  EXPECT_EQ(facts.documentsFolder, home.File("Papers/"));

  // A named folder that is not there falls back to home.
  home.Write("conf/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/gone/papers\"\n");
  EXPECT_EQ(ExamineFolders("/nowhere/bin/").documentsFolder, home.Folder());
}

TEST(SettingsPlace, AStartReadsTheUsersFileThenTheAdministratorsThenNone) {
  TempFolder root;
  FolderFacts facts{true, root.File("user/"), {root.File("site/"), root.File("etc/")}, root.Folder()};
  const SettingsPlace place = ChooseSettingsPlace(root.File("bin/"), facts);
  EXPECT_EQ(StartingSettingsFile(place), "");
  for (const char* folder : {"bin", "etc", "site", "user"}) fs::create_directories(root.File(folder));
  root.Write("bin/Quenlor.ini", "[HTML]\n");
  EXPECT_EQ(StartingSettingsFile(place), root.File("bin/Quenlor.ini"));
  root.Write("etc/Quenlor.ini", "[HTML]\n");
  EXPECT_EQ(StartingSettingsFile(place), root.File("etc/Quenlor.ini"));
  root.Write("site/Quenlor.ini", "[HTML]\n");
  EXPECT_EQ(StartingSettingsFile(place), root.File("site/Quenlor.ini"));
  root.Write("user/Quenlor.ini", "[HTML]\n");
  EXPECT_EQ(StartingSettingsFile(place), root.File("user/Quenlor.ini"));

  // A program folder's own file is the one read even while it is missing,
  // so that the start reports it.
  facts.installed = false;
  const SettingsPlace own = ChooseSettingsPlace(root.File("prog/"), facts);
  EXPECT_EQ(StartingSettingsFile(own), root.File("prog/Quenlor.ini"));
}

TEST(SettingsPlace, TheUsersFolderIsCreatedForTheFirstWrite) {
  TempFolder root;
  const SettingsPlace place =
      ChooseSettingsPlace(root.File("bin/"), {true, root.File("a/b/Quenlor/"), {}, "/"});
  EXPECT_FALSE(fs::exists(root.File("a")));
  ASSERT_OK(PrepareSettingsFolder(place));
  EXPECT_TRUE(fs::is_directory(root.File("a/b/Quenlor")));
  // Nothing is made for a file beside the program.
  const SettingsPlace own = ChooseSettingsPlace(root.File("prog/"), {false, root.File("c/"), {}, "/"});
  EXPECT_OK(PrepareSettingsFolder(own));
  EXPECT_FALSE(fs::exists(root.File("prog")));
  EXPECT_FALSE(fs::exists(root.File("c")));
}

QUENLOR_RUN_ORDINARY_USER_TESTS(SettingsPlace)

}  // namespace
}  // namespace quenlor
