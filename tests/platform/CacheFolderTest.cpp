/*
 * Checks how LocateCacheFolder turns a registry value that names a program into the folder to
 * open, and how paths are cut down to their folder part. A fake registry supplies the values,
 * while real files in temporary folders give the search something to find. A lookup ends in the
 * Cache folder beside the named program, in the fallback folder passed in, or with the output
 * string untouched. One test changes the current folder and another the WINEPREFIX variable; both
 * belong to the whole process, so each test puts the old state back at its end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/CacheFolder.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace quenlor::testing {
namespace {

using namespace std::string_literals;

class FakeRegistry : public RegistryReader {
 public:
  FakeRegistry(std::string value, bool textType = true) : value_(std::move(value)), textType_(textType) {}
  // The key is recorded before the type check, and the error path returns without writing to
  // value.
  Status ReadDefaultValue(const std::string& key, std::string& value) const override {
    keys.push_back(key);
    if (!textType_) return Status::Error("not a text value");
    value = value_;
    return Status::Ok();
  }
  // Mutable because the lookup is const. Comparing the whole list also catches a second,
  // unexpected lookup.
  mutable std::vector<std::string> keys;

 private:
  std::string value_;
  bool textType_;
};

// create_directories returns false for a folder that already exists, so each call must name a new
// one. A failed ASSERT leaves only this helper, not the calling test.
void MakeFolder(const std::string& path) {
  ASSERT_TRUE(std::filesystem::create_directories(path)) << path;
}

TEST(LocateCacheFolder, RegisteredPlayerPath) {
  TempFolder t;
  const std::string prog = t / "prog/";
  const std::string player = t / "Player/";
  const std::string exe = player + "Ctplay2.exe";
  MakeFolder(player + "Cache");
  WriteBytes(player + "Cache/a.njb", "");
  MakeFolder(t / "Empty/Cache");
  WriteBytes(t / "Empty/Cache/a.NJB", "");  // letter case counts here
  WriteBytes(t / "Empty/Cache/a.njb.txt", "");
  // DirFirst and FileFirst hold the same two names with the types swapped. Only FileFirst is
  // accepted, so a.njb decides and the file b.njb does not make up for a folder before it.
  MakeFolder(t / "DirFirst/Cache/a.njb");
  WriteBytes(t / "DirFirst/Cache/b.njb", "");
  MakeFolder(t / "FileFirst/Cache/b.njb");
  WriteBytes(t / "FileFirst/Cache/a.njb", "");
  MakeFolder(t / "Hidden/Cache");
  WriteBytes(t / "Hidden/Cache/.njb", "");
  MakeFolder(t / "NoCache");

  // Blanks and control characters around a value are dropped, but quotes are not. The s suffix
  // keeps the NUL bytes, where a plain literal would end at the first one.
  struct Case {
    const char* name;
    std::string value, expected;
  } cases[] = {
      {"blanks around the value", "  " + exe + "  ", player + "Cache/"},
      {"control characters around the value", "\t\r\n\0\x01"s + exe + "\x1F \0"s, player + "Cache/"},
      {"a quoted value", "\"" + exe + "\"", prog},
      {"an empty value", "", prog},
      {"blanks only", " \t ", prog},
      {"no *.njb in the cache folder", t / "Empty/Ctplay2.exe", prog},
      {"no cache folder", t / "NoCache/Ctplay2.exe", prog},
      {"first entry a folder", t / "DirFirst/Ctplay2.exe", prog},
      {"first entry a file", t / "FileFirst/Ctplay2.exe", t / "FileFirst/Cache/"},
      {"a name that is only the extension", t / "Hidden/Ctplay2.exe", t / "Hidden/Cache/"},
      {"a Windows path", "X:\\Player\\Ctplay2.exe", prog},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRegistry registry(c.value);
    std::string openFolder = "/before/";
    LocateCacheFolder(registry, prog, openFolder);
    EXPECT_EQ(openFolder, c.expected);
    EXPECT_EQ(registry.keys, std::vector<std::string>{
                                 "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Ctplay2.Exe"});
  }
}

TEST(LocateCacheFolder, FolderPartEndsAtBackslashOrColon) {
  // The folder part of a Windows value; run from a folder that holds such
  // names so the search finds the file.
  TempFolder t;
  // On POSIX, backslash and colon are ordinary characters, so this is a single folder name. The
  // value D:\Player\Ctplay2.exe is cut after its last backslash, and Cache/ is appended.
  const std::string backslash = "D:\\Player\\Cache/";
  const std::string colon = "D:Cache/";
  MakeFolder(t / backslash);
  WriteBytes(t / backslash + "x.njb", "");
  MakeFolder(t / colon);
  WriteBytes(t / colon + "x.njb", "");
  MakeFolder(t / "Cache");
  WriteBytes(t / "Cache/x.njb", "");
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(t.Folder());
  struct Case {
    std::string value, expected;
  } cases[] = {
      {"D:\\Player\\Ctplay2.exe", backslash},
      {"D:Ctplay2.exe", colon},
      {"Ctplay2.exe", "Cache/"},  // no folder part: "Cache" in the current folder
  };
  for (const Case& c : cases) {
    std::string openFolder;
    LocateCacheFolder(FakeRegistry(c.value), "/prog/", openFolder);
    EXPECT_EQ(openFolder, c.expected) << c.value;
  }
  // The checks above are EXPECTs, so a mismatch still gets here. Otherwise later tests would run
  // in a folder that is about to be removed.
  std::filesystem::current_path(previous);
}

TEST(LocateCacheFolder, ANonTextValueLeavesTheFolderAsItWas) {
  // Two starting values tell an untouched string from one that was cleared.
  for (std::string before : {"", "/before/"}) {
    std::string openFolder = before;
    LocateCacheFolder(FakeRegistry("/ignored/Ctplay2.exe", false), "/prog/", openFolder);
    EXPECT_EQ(openFolder, before);
  }
}

#ifndef _WIN32
// Here the system's registry is the one of the user's Wine prefix.
TEST(LocateCacheFolder, TheSystemRegistryIsTheWinePrefixs) {
  TempFolder t;
  const std::string prefix = t / "wine";
  MakeFolder(prefix + "/drive_c/Player/Cache");
  MakeFolder(prefix + "/dosdevices");
  // Wine finds drive C: through this link, whose relative target is resolved from dosdevices.
  std::filesystem::create_directory_symlink("../drive_c", prefix + "/dosdevices/c:");
  WriteBytes(prefix + "/drive_c/Player/Cache/a.njb", "");
  const char* old = std::getenv("WINEPREFIX");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("WINEPREFIX", prefix.c_str(), 1);

  std::string openFolder;
  LocateCacheFolder(*CreateSystemRegistry(), t.Folder(), openFolder);
  EXPECT_EQ(openFolder, t.Folder());  // no registry yet
  // Registry files double each backslash and the C++ literal doubles it again, so four here stand
  // for one in the key.
  WriteBytes(prefix + "/system.reg",
             "WINE REGISTRY Version 2\n"
             "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\Ctplay2.Exe] 1\n"
             "@=\"C:\\\\Player\\\\Ctplay2.exe\"\n");
  LocateCacheFolder(*CreateSystemRegistry(), t.Folder(), openFolder);
  // The expected path is canonical because the result has its links resolved, including any in the
  // temporary folder's own path.
  EXPECT_EQ(openFolder, std::filesystem::canonical(prefix).string() + "/drive_c/Player/Cache/");

  old ? ::setenv("WINEPREFIX", saved.c_str(), 1) : ::unsetenv("WINEPREFIX");
}
#endif

TEST(FileNames, FolderOfAndProgramFolderOf) {
  struct Case {
    std::string path, folder;
  } cases[] = {
      {"/opt/quenlor/bin/quenlor", "/opt/quenlor/bin/"},
      {"/quenlor", "/"},
      {"/opt/quenlor/", "/opt/quenlor/"},
      {"quenlor", ""},
      {"", ""},
      {"bin/quenlor", "bin/"},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;

  EXPECT_EQ(ProgramFolderOf("/opt/quenlor/bin/quenlor"), "/opt/quenlor/bin/");
  std::string cwd = std::filesystem::current_path().string();
  // A relative program path is completed with the current folder; FolderOf alone would give
  // "bin/".
  EXPECT_EQ(ProgramFolderOf("bin/quenlor"), cwd + "/bin/");
  EXPECT_EQ(ProgramFolderOf("quenlor"), cwd + "/");
}

}  // namespace
}  // namespace quenlor::testing
