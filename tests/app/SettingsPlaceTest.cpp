#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QToolButton>
#include <algorithm>
#include <filesystem>

#include "AppTestSupport.h"
#include "controls/HBitBtn.h"
#include "settings/SettingsPlace.h"

namespace quenlor::app {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WindowUnderTest;

// A window of an installed program; the user's configuration and documents
// folders and the administrator's configuration folder lie in `user`.
struct InstalledWindow {
  explicit InstalledWindow(const TempFolder& user)
      : w({}, false),
        config(user.File("config/Quenlor") + "/"),
        site(user.File("xdg/Quenlor") + "/"),
        documents(user.Folder()) {
    w.form->OverrideFolderFacts({true, config, {site}, documents});
    w.form->show();
    w.form->FormActivate();
  }
  WindowUnderTest w;
  std::string config, site, documents;
};

TEST(SettingsPlaceTest, AnInstalledProgramKeepsItsSettingsInTheUsersConfigurationFolder) {
  TempFolder user;
  {
    InstalledWindow installed(user);
    TMainForm& form = *installed.w.form;
    const testing::WindowParts& ui = installed.w.ui;
    // First run: no settings yet, and nothing lost, so no warning; the
    // folders that would start from ProgramFolder start from the documents
    // folder.
    EXPECT_TRUE(installed.w.dialogs.warnings.empty());
    EXPECT_TRUE(std::ranges::find(installed.w.dialogs.log, "beep") == installed.w.dialogs.log.end());
    EXPECT_EQ(form.SettingsLocation().settingsFile, installed.config + "Quenlor.ini");
    EXPECT_EQ(form.TxtFolder(), user.Folder());
    EXPECT_EQ(form.HtmlFolder(), user.Folder());
    EXPECT_EQ(form.OpenFolder(), user.Folder());
    EXPECT_FALSE(std::filesystem::exists(installed.config)) << "created only when written";

    // OK on the settings page creates the folder and writes the tags there.
    ui.SettingsSB->click();
    ui.TDEdit->setText("<TD class=x>");
    ui.OKHBitBtn->click();
    EXPECT_NE(ReadBytes(installed.config + "Quenlor.ini").find("TD=<TD class=x>"), std::string::npos);
    ui.PosCheckBox->setChecked(false);
    ASSERT_TRUE(installed.w.dialogs.errors.empty());
  }
  EXPECT_FALSE(std::filesystem::exists(user.File("Quenlor.ini")));
  const std::string ini = ReadBytes(user.File("config/Quenlor/Quenlor.ini"));
  EXPECT_NE(ini.find("[Window]\r\nRemember=0\r\n"), std::string::npos) << ini;

  // The next start reads it back without a warning.
  InstalledWindow again(user);
  EXPECT_TRUE(again.w.dialogs.warnings.empty());
  EXPECT_FALSE(again.w.ui.PosCheckBox->isChecked());
  EXPECT_EQ(again.w.form->Tags().CellTag, "<TD class=x>");
}

TEST(SettingsPlaceTest, TheAdministratorsSettingsAreANewUsersStartingValuesAndAreNeverWritten) {
  TempFolder user;
  std::filesystem::create_directories(user.File("xdg/Quenlor"));
  user.Write("xdg/Quenlor/Quenlor.ini", "[HTML]\r\nTD=<TD class=site>\r\n\r\n[Path]\r\nRemember TXT=0\r\n");
  const std::string site = ReadBytes(user.File("xdg/Quenlor/Quenlor.ini"));
  {
    InstalledWindow installed(user);
    TMainForm& form = *installed.w.form;
    const testing::WindowParts& ui = installed.w.ui;
    EXPECT_TRUE(installed.w.dialogs.warnings.empty());
    EXPECT_EQ(form.Tags().CellTag, "<TD class=site>");
    EXPECT_FALSE(ui.TxtPathCheckBox->isChecked());

    // An export starts in the documents folder.
    installed.w.Open(installed.w.folder.Write("a.njb", testing::ThreeTrackFile()));
    installed.w.dialogs.saveAnswers.push_back(std::nullopt);
    ui.ExportSB->click();
    ASSERT_EQ(installed.w.dialogs.saveSetups.size(), 1u);
    EXPECT_EQ(installed.w.dialogs.saveSetups[0].initialFolder.toStdString(), user.Folder());
  }
  // The run's end wrote the user's own file, starting from the shared one.
  EXPECT_EQ(ReadBytes(user.File("xdg/Quenlor/Quenlor.ini")), site);
  const std::string own = ReadBytes(user.File("config/Quenlor/Quenlor.ini"));
  EXPECT_NE(own.find("TD=<TD class=site>"), std::string::npos) << own;
  EXPECT_NE(own.find("Remember TXT=0"), std::string::npos) << own;

  // Once the user has a file, the shared one is no longer read.
  user.Write("xdg/Quenlor/Quenlor.ini", "[HTML]\r\nTD=<TD class=changed>\r\n");
  InstalledWindow again(user);
  EXPECT_EQ(again.w.form->Tags().CellTag, "<TD class=site>");
}

TEST(SettingsPlaceTest, AFileBesideAnInstalledProgramIsReadButNeverWritten) {
  TempFolder user;
  // A new user, a file beside the program: its values are the starting
  // values, and the writes go to the user's file.
  WindowUnderTest w({}, false);
  w.folder.Write("Quenlor.ini", "[HTML]\r\nTABLE=<TABLE class=beside>\r\n");
  const std::string before = ReadBytes(w.folder.File("Quenlor.ini"));
  w.form->OverrideFolderFacts(
      {true, user.File("config/Quenlor/"), {user.File("xdg/Quenlor/")}, user.Folder()});
  w.form->show();
  w.form->FormActivate();
  EXPECT_TRUE(w.dialogs.warnings.empty());
  EXPECT_EQ(w.form->Tags().TableTag, "<TABLE class=beside>");
  w.ui.SettingsSB->click();
  w.ui.OKHBitBtn->click();
  w.form.reset();
  EXPECT_EQ(ReadBytes(w.folder.File("Quenlor.ini")), before);
  EXPECT_NE(ReadBytes(user.File("config/Quenlor/Quenlor.ini")).find("TABLE=<TABLE class=beside>"),
            std::string::npos);
  EXPECT_TRUE(w.dialogs.errors.empty());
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

// The real program installed as the install rules lay it out, in a prefix
// only root may write: root's run and then an ordinary user's each keep
// their own file, start from the administrator's, and add nothing to the
// prefix.
TEST(SettingsPlaceTest, InstalledRootAndAnOrdinaryUserEachKeepTheirOwnSettings) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as root and as nobody";
  if (::access("/usr/sbin/runuser", X_OK) != 0) GTEST_SKIP() << "runuser is missing";
  TempFolder root;
  namespace fs = std::filesystem;
  const auto readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(root.Folder(), readable);
  for (const char* folder : {"prefix/bin", "prefix/share/quenlor/help", "xdg/Quenlor", "roothome", "home"})
    fs::create_directories(root.File(folder));
  fs::copy_file(QUENLOR_APP_EXE, root.File("prefix/bin/quenlor"));
  root.Write("prefix/share/quenlor/help/index.html", "<html></html>");
  root.Write("xdg/Quenlor/Quenlor.ini", "[HTML]\r\nTD=<TD class=site>\r\n");
  for (const char* folder :
       {"prefix", "prefix/bin", "prefix/share", "prefix/share/quenlor", "xdg", "xdg/Quenlor"})
    fs::permissions(root.File(folder), readable);
  ASSERT_EQ(std::system(("chown nobody " + root.File("home")).c_str()), 0);
  const std::string sample = QUENLOR_SOURCE_DIR "/examples/sample.njb";
  fs::copy_file(sample, root.File("sample.njb"));

  // Runs the program as `user` with `home`; returns its standard error.
  auto run = [&](const QString& user, const std::string& home) {
    QProcess process;
    QProcessEnvironment env;
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PATH", "/usr/bin:/bin");
    // A sanitizer build's program reads its options (and leak suppressions) too.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
      if (!qEnvironmentVariableIsEmpty(name)) env.insert(name, qEnvironmentVariable(name));
    process.setProcessEnvironment(env);
    // runuser sets HOME to the user's own; env puts the test's back.
    process.start("/usr/sbin/runuser", {"-u", user, "--", "env", "HOME=" + QString::fromStdString(home),
                                        "XDG_CONFIG_DIRS=" + QString::fromStdString(root.File("xdg")),
                                        QString::fromStdString(root.File("prefix/bin/quenlor")), "--quit",
                                        QString::fromStdString(root.File("sample.njb"))});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromLocal8Bit(process.readAllStandardError()).toStdString();
  };
  const std::string rootErrors = run("root", root.File("roothome"));
  const std::string userErrors = run("nobody", root.File("home"));
  // A new user of an installed program has lost nothing: no warning.
  EXPECT_EQ(rootErrors.find("not found"), std::string::npos) << rootErrors;
  EXPECT_EQ(userErrors.find("not found"), std::string::npos) << userErrors;
  EXPECT_EQ(userErrors.find("Cannot write"), std::string::npos) << userErrors;

  std::vector<std::string> inBin;
  for (const auto& entry : fs::directory_iterator(root.File("prefix/bin")))
    inBin.push_back(entry.path().filename().string());
  EXPECT_EQ(inBin, std::vector<std::string>{"quenlor"});
  EXPECT_EQ(ReadBytes(root.File("xdg/Quenlor/Quenlor.ini")), "[HTML]\r\nTD=<TD class=site>\r\n");
  for (const char* home : {"roothome", "home"}) {
    const std::string ini = ReadBytes(root.File(std::string(home) + "/.config/Quenlor/Quenlor.ini"));
    EXPECT_NE(ini.find("TD=<TD class=site>"), std::string::npos) << home << ini;
    EXPECT_NE(ini.find("TXT=" + root.File(home)), std::string::npos) << home << ini;
  }
}

}  // namespace
}  // namespace quenlor::app
