#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QToolButton>
#include <filesystem>

#include "AppTestSupport.h"
#include "app/SettingsPlace.h"
#include "controls/HBitBtn.h"

namespace quenlor::app {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WindowUnderTest;

TEST(SettingsPlaceTest, BesideTheProgramUnlessItsFolderIsReadOnlyAndHoldsNoSettings) {
  const std::string program = "/opt/q/";
  struct Case {
    bool writable, besideProgram;
    std::string file, start;
    bool perUser;
  } cases[] = {
      {true, false, "/opt/q/Quenlor.ini", "/opt/q/", false},
      {true, true, "/opt/q/Quenlor.ini", "/opt/q/", false},
      {false, true, "/opt/q/Quenlor.ini", "/home/u/Documents/", false},
      {false, false, "/home/u/.config/Quenlor/Quenlor.ini", "/home/u/Documents/", true},
  };
  for (const Case& c : cases) {
    const FolderFacts facts{c.writable, c.besideProgram, "/home/u/.config/Quenlor/", "/home/u/Documents/"};
    const SettingsPlace place = ChooseSettingsPlace(program, facts);
    EXPECT_EQ(place.settingsFile, c.file) << c.writable << c.besideProgram;
    EXPECT_EQ(place.startFolder, c.start) << c.writable << c.besideProgram;
    EXPECT_EQ(place.perUser, c.perUser) << c.writable << c.besideProgram;
  }
  const SettingsPlace homeless = ChooseSettingsPlace(program, {false, false, "", "/"});
  EXPECT_EQ(homeless.settingsFile, "/opt/q/Quenlor.ini");
  EXPECT_FALSE(homeless.perUser);
}

TEST(SettingsPlaceTest, TheFactsComeFromTheFileSystemAndTheDesktopFolders) {
  testing::EnsureApplication();  // the configuration folder is named after the application
  TempFolder program, home;
  std::filesystem::create_directories(home.File("docs"));
  const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.File("config")));

  FolderFacts facts = ExamineFolders(program.Folder());
  EXPECT_EQ(facts.programFolderWritable, ::access(program.Folder().c_str(), W_OK) == 0);
  EXPECT_FALSE(facts.settingsBesideProgram);
  EXPECT_EQ(facts.configFolder, home.File("config") + "/Quenlor/");
  EXPECT_EQ(facts.documentsFolder.back(), '/');
  EXPECT_TRUE(std::filesystem::is_directory(facts.documentsFolder)) << facts.documentsFolder;

  program.Write("Quenlor.ini", "[HTML]\r\n");
  EXPECT_TRUE(ExamineFolders(program.Folder()).settingsBesideProgram);
  // A folder that is not there is no installation: its writes report errors.
  EXPECT_TRUE(ExamineFolders(home.File("missing") + "/").programFolderWritable);

  if (oldConfig.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

// A window whose program folder counts as read-only; its configuration and
// documents folders lie in `user`.
struct InstalledWindow {
  explicit InstalledWindow(const TempFolder& user, bool iniBeside = false)
      : w({}, false), config(user.File("config/Quenlor") + "/"), documents(user.Folder()) {
    w.form->OverrideFolderFacts({false, iniBeside, config, documents});
    w.form->show();
    w.form->FormActivate();
  }
  WindowUnderTest w;
  std::string config, documents;
};

TEST(SettingsPlaceTest, AnInstalledProgramKeepsItsSettingsInTheUsersConfigurationFolder) {
  TempFolder user;
  {
    InstalledWindow installed(user);
    TMainForm& form = *installed.w.form;
    // First run: no settings yet, reported as ever; the folders that would
    // start from ProgramFolder start from the documents folder.
    EXPECT_EQ(installed.w.dialogs.warnings.size(), 1u);
    EXPECT_EQ(form.SettingsLocation().settingsFile, installed.config + "Quenlor.ini");
    EXPECT_EQ(form.TxtFolder(), user.Folder());
    EXPECT_EQ(form.HtmlFolder(), user.Folder());
    EXPECT_EQ(form.OpenFolder(), user.Folder());
    EXPECT_FALSE(std::filesystem::exists(installed.config)) << "created only when written";

    // OK on the settings page creates the folder and writes the tags there.
    form.SettingsSB->click();
    form.TDEdit->setText("<TD class=x>");
    form.OKHBitBtn->click();
    EXPECT_NE(ReadBytes(installed.config + "Quenlor.ini").find("TD=<TD class=x>"), std::string::npos);
    form.PosCheckBox->setChecked(false);
    ASSERT_TRUE(installed.w.dialogs.errors.empty());
  }
  EXPECT_FALSE(std::filesystem::exists(user.File("Quenlor.ini")));
  const std::string ini = ReadBytes(user.File("config/Quenlor/Quenlor.ini"));
  EXPECT_NE(ini.find("[Window]\r\nRemember=0\r\n"), std::string::npos) << ini;

  // The next start reads it back without a warning.
  InstalledWindow again(user);
  EXPECT_TRUE(again.w.dialogs.warnings.empty());
  EXPECT_FALSE(again.w.form->PosCheckBox->isChecked());
  EXPECT_EQ(again.w.form->Tags().CellTag, "<TD class=x>");
}

TEST(SettingsPlaceTest, SettingsBesideAReadOnlyProgramStayThereAndTheExportsStartInTheDocuments) {
  TempFolder user;
  InstalledWindow installed(user, /*iniBeside=*/true);
  TMainForm& form = *installed.w.form;
  EXPECT_EQ(form.SettingsLocation().settingsFile, installed.w.folder.File("Quenlor.ini"));
  EXPECT_FALSE(form.SettingsLocation().perUser);

  installed.w.Open(installed.w.folder.Write("a.njb", testing::ThreeTrackFile()));
  form.TxtPathCheckBox->setChecked(false);
  installed.w.dialogs.saveAnswers.push_back(std::nullopt);
  form.ExportSB->click();
  ASSERT_EQ(installed.w.dialogs.saveSetups.size(), 1u);
  EXPECT_EQ(installed.w.dialogs.saveSetups[0].initialFolder.toStdString(), user.Folder());
}

TEST(SettingsPlaceTest, AFolderInTheWayOfTheConfigurationFolderIsReportedAtTheEnd) {
  TempFolder user;
  user.Write("config", "a file where the folder should be");
  {
    InstalledWindow installed(user);
    installed.w.form.reset();
    ASSERT_EQ(installed.w.dialogs.errors.size(), 1u);
    EXPECT_NE(installed.w.dialogs.errors[0].indexOf("settings folder"), -1)
        << installed.w.dialogs.errors[0].toStdString();
  }
}

// The real program as an ordinary user meets it: copied into a folder that
// user cannot write, started with --quit, it must keep its settings in that
// user's configuration folder.
TEST(SettingsPlaceTest, AsAnOrdinaryUserInAReadOnlyFolderTheSettingsGoToTheConfigurationFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as nobody";
  if (::access("/usr/sbin/runuser", X_OK) != 0) GTEST_SKIP() << "runuser is missing";
  TempFolder root;
  namespace fs = std::filesystem;
  fs::permissions(root.Folder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  fs::create_directories(root.File("bin"));
  fs::copy_file(QUENLOR_APP_EXE, root.File("bin/quenlor"));
  fs::create_directories(root.File("home"));
  ASSERT_EQ(std::system(("chown nobody " + root.File("home")).c_str()), 0);
  const std::string sample = QUENLOR_SOURCE_DIR "/examples/sample.njb";
  fs::copy_file(sample, root.File("sample.njb"));

  QProcess process;
  QProcessEnvironment env;
  env.insert("HOME", QString::fromStdString(root.File("home")));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("PATH", "/usr/bin:/bin");
  // A sanitizer build's program reads its options (and leak suppressions) too.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    if (!qEnvironmentVariableIsEmpty(name)) env.insert(name, qEnvironmentVariable(name));
  process.setProcessEnvironment(env);
  // runuser sets HOME to the user's own; env puts the test's back.
  process.start("/usr/sbin/runuser",
                {"-u", "nobody", "--", "env", "HOME=" + QString::fromStdString(root.File("home")),
                 QString::fromStdString(root.File("bin/quenlor")), "--quit",
                 QString::fromStdString(root.File("sample.njb"))});
  ASSERT_TRUE(process.waitForFinished(60000));
  const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
  EXPECT_EQ(process.exitCode(), 0) << errors.toStdString();
  // The missing settings are still reported on the first run.
  EXPECT_NE(errors.indexOf("Quenlor.ini\" not found"), -1) << errors.toStdString();
  EXPECT_FALSE(fs::exists(root.File("bin/Quenlor.ini")));
  const std::string ini = ReadBytes(root.File("home/.config/Quenlor/Quenlor.ini"));
  EXPECT_NE(ini.find("[Path]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("TXT=" + root.File("home")), std::string::npos) << ini;
}

}  // namespace
}  // namespace quenlor::app
