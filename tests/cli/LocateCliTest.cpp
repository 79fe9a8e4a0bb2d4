// quenlor-export --locate against a Wine prefix of the test's own, the
// exporter run as a user would run it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RunExporter.h"

namespace quenlor::testing {
namespace {

namespace fs = std::filesystem;

class LocateCli : public ::testing::Test {
 protected:
  LocateCli() : prefix_(dir_.File("wine")), driveC_(prefix_ + "/drive_c") {
    fs::create_directories(driveC_ + "/Player/Cache");
    fs::create_directories(prefix_ + "/dosdevices");
    fs::create_directory_symlink("../drive_c", prefix_ + "/dosdevices/c:");
    driveC_ = fs::canonical(driveC_).string();
  }
  void SetValue(const std::string& data) {
    dir_.Write("wine/system.reg",
               "WINE REGISTRY Version 2\n"
               "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\Ctplay2.Exe] 1\n@=" +
                   data + "\n");
  }
  // Runs `exe --locate` with the test's prefix as the user's.
  Outcome Locate(const std::string& exe = QUENLOR_EXPORT_EXE) {
    const std::string out = dir_.File("stdout"), err = dir_.File("stderr");
    const std::string command = "WINEPREFIX='" + prefix_ + "' timeout 60 '" + exe + "' --locate >" + out +
                                " 2>" + err + " </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(out), ReadBytes(err)};
  }

  TempFolder dir_;
  std::string prefix_, driveC_;
};

TEST_F(LocateCli, PrintsTheCacheFolderAndItsFirstFile) {
  dir_.Write("wine/drive_c/Player/Cache/b.njb", "");
  dir_.Write("wine/drive_c/Player/Cache/a.njb", "");
  dir_.Write("wine/drive_c/Player/Cache/0.txt", "");
  SetValue("\"  C:\\\\Player\\\\Ctplay2.exe  \"");
  Outcome o = Locate();
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, driveC_ + "/Player/Cache/\n" + driveC_ + "/Player/Cache/a.njb\n");
  EXPECT_EQ(o.err, "");
}

TEST_F(LocateCli, NoCacheFileIsAnError) {
  SetValue("\"C:\\\\Player\\\\Ctplay2.exe\"");
  Outcome o = Locate();
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  // Without a file in the player's folder the lookup falls back to the
  // program's folder, which holds none either.
  const std::string programFolder = fs::canonical(QUENLOR_EXPORT_EXE).parent_path().string() + "/";
  EXPECT_EQ(o.err, "quenlor-export: no cache file (*.njb) found in " + programFolder + "\n");
}

TEST_F(LocateCli, TheProgramsFolderWhenThePlayerHasNone) {
  // No key at all: the program's own folder, as in the window.
  const std::string exe = dir_.File("bin/quenlor-export");
  fs::create_directories(dir_.File("bin"));
  fs::copy_file(QUENLOR_EXPORT_EXE, exe);
  dir_.Write("bin/x.njb", "");
  Outcome o = Locate(exe);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, dir_.File("bin/") + "\n" + dir_.File("bin/x.njb") + "\n");
}

// Installed, the exporter falls back where the window's Open dialog starts:
// the user's documents folder, not the folder of the programs.
TEST_F(LocateCli, AnInstalledExporterFallsBackToTheDocumentsFolderAsTheWindowDoes) {
  for (const char* folder : {"prefix/bin", "prefix/share/quenlor/help", "home/Documents"})
    fs::create_directories(dir_.File(folder));
  dir_.Write("prefix/share/quenlor/help/index.html", "");
  const std::string exe = dir_.File("prefix/bin/quenlor-export");
  fs::copy_file(QUENLOR_EXPORT_EXE, exe);
  dir_.Write("prefix/bin/beside.njb", "");
  const std::string out = dir_.File("stdout"), err = dir_.File("stderr");
  auto locate = [&] {
    const std::string command = "env -u XDG_CONFIG_HOME HOME='" + dir_.File("home") + "' WINEPREFIX='" +
                                prefix_ + "' timeout 60 '" + exe + "' --locate >" + out + " 2>" + err +
                                " </dev/null";
    const int raw = std::system(command.c_str());
    return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(out), ReadBytes(err)};
  };
  Outcome o = locate();
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "quenlor-export: no cache file (*.njb) found in " + dir_.File("home/Documents/") + "\n");
  dir_.Write("home/Documents/mine.njb", "");
  o = locate();
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, dir_.File("home/Documents/") + "\n" + dir_.File("home/Documents/mine.njb") + "\n");
}

TEST_F(LocateCli, ANonTextValueIsAnError) {
  dir_.Write("wine/drive_c/Player/Cache/a.njb", "");
  SetValue("dword:00000001");
  Outcome o = Locate();
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_NE(o.err.find("is not a text"), std::string::npos) << o.err;
}

}  // namespace
}  // namespace quenlor::testing
