/*
 * Checks the road from a Wine prefix to a local path: text conversion between UTF-8 and UTF-16,
 * reading default values from registry text, following drive links, and the lookup that joins
 * them. The parser tests work on strings through Read and Reg, apart from one that reads a
 * committed excerpt. The tests that need a prefix on disk are built only outside Windows, where
 * WinePrefix lays out the folders and links in a temporary folder. Most tests are tables of rows
 * run by one loop, and the trace or message names the row that failed.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/CacheFolder.h"
#include "platform/Utf16.h"
#include "platform/WineRegistry.h"
#include "support/Files.h"
#include "support/StatusChecks.h"
#include "support/TempFolder.h"

namespace quenlor::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Kind = RegistryValue::Kind;

// Asks for a single key. The reader answers with one value per key asked, in the same order, so
// the answer is at index 0; at() throws on an empty result, which fails the test instead of
// reading past the end.
RegistryValue Read(const std::string& fileText, const std::string& key) {
  std::istringstream in(fileText);
  return ReadWineDefaultValues(in, {key}).at(0);
}

// A registry file with Wine's first line.
std::string Reg(const std::string& body) {
  return "WINE REGISTRY Version 2\n" + body;
}

// The sample text needs one, two, three and four bytes per character in UTF-8, and its last
// character takes a surrogate pair in UTF-16, so each length is tried in both directions.
TEST(Utf16, RoundTripsAndReplacesWhatIsNotText) {
  EXPECT_EQ(Utf8FromUtf16(u"C:\\Sp\u00e9ler \u2013 \U0001F3B5"),
            "C:\\Sp\xC3\xA9ler \xE2\x80\x93 \xF0\x9F\x8E\xB5");
  EXPECT_EQ(Utf16FromUtf8("C:\\Sp\xC3\xA9ler \xE2\x80\x93 \xF0\x9F\x8E\xB5"),
            u"C:\\Sp\u00e9ler \u2013 \U0001F3B5");
  // Each surrogate without its partner becomes U+FFFD, the bytes EF BF BD. The literal is split
  // because a hex escape takes every hex digit that follows, and the b would become part of
  // \xD800.
  EXPECT_EQ(Utf8FromUtf16(u"a\xD800"
                          u"b\xDC00"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  // A lone byte, an overlong form, an encoded surrogate, past U+10FFFF, cut short.
  EXPECT_EQ(Utf16FromUtf8("\xE9|\xC0\xAF|\xED\xA0\x80|\xF4\x90\x80\x80|\xE2\x80"),
            u"\uFFFD|\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD\uFFFD|\uFFFD\uFFFD");
  // Pairs are read low byte first: 41 00 is A, e9 00 is U+00E9 and 13 20 is U+2013. The final !
  // has no second byte and is dropped. The s suffix keeps the NUL bytes, at which a plain literal
  // would end.
  EXPECT_EQ(Utf8FromUtf16Le("A\0\xe9\0\x13\x20!"s), "A\xC3\xA9\xE2\x80\x93");
}

// The committed file is an excerpt of a system.reg that Wine 8 wrote for
// `reg add`, `regedit /s` and RegSetValueExW calls.
TEST(WineRegistryFile, ValuesWrittenByWine) {
  // The macro has to be a string literal, since the file name is joined to it by the
  // preprocessor's neighbouring-literal rule. Binary mode leaves the line ends as they are stored.
  std::ifstream file(QUENLOR_PLATFORM_TEST_DATA "/wine-system.reg", std::ios::binary);
  ASSERT_TRUE(file) << "wine-system.reg not found";
  const std::string app = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
  // The type is the number stored with the value: 1 and 2 give Text, while 0, 3, 4 and 7 give
  // OtherType. A missing value also reports type 0, so only the kind tells it from a stored value
  // of type 0.
  struct Case {
    std::string key;
    Kind kind;
    std::uint32_t type;
    std::string text;
  } cases[] = {
      {app + "Ctplay2.Exe", Kind::Text, 1, "  C:\\Player\\Ctplay2.exe  "},
      {app + "CTPLAY2.EXE", Kind::Text, 1, "  C:\\Player\\Ctplay2.exe  "},  // letter case ignored
      {app + "iexplore.exe", Kind::Text, 1, "C:\\Program Files\\Internet Explorer\\iexplore.exe"},
      {"Software\\QuenlorTest\\Accents", Kind::Text, 1, "C:\\Spieler \xE2\x80\x93 \xC3\x84\\Ctplay2.exe"},
      {"Software\\QuenlorTest\\Binary", Kind::OtherType, 3, ""},
      {"Software\\QuenlorTest\\Dword", Kind::OtherType, 4, ""},
      {"Software\\QuenlorTest\\Empty", Kind::Text, 1, ""},
      {"Software\\QuenlorTest\\Expand", Kind::Text, 2, "%ProgramFiles%\\Player\\Ctplay2.exe"},  // unexpanded
      {"Software\\QuenlorTest\\HexExpand", Kind::Text, 2, "C"},  // up to the first NUL
      {"Software\\QuenlorTest\\HexLong", Kind::Text, 2,
       "C:\\Program Files\\Player\\Desktop Application\\Ctplay2.exe"},
      {"Software\\QuenlorTest\\HexText", Kind::Text, 1, "C"},
      {"Software\\QuenlorTest\\Multi", Kind::OtherType, 7, ""},
      {"Software\\QuenlorTest\\NoDefault", Kind::Missing, 0, ""},
      {"Software\\QuenlorTest\\None", Kind::OtherType, 0, ""},
      {"Software\\QuenlorTest\\OddText", Kind::Text, 1, "C:\\"},  // the odd byte dropped
      {"Software\\QuenlorTest\\Quoted", Kind::Text, 1, "\"C:\\Player\\Ctplay2.exe\""},
      {"Software\\QuenlorTest\\Missing", Kind::Missing, 0, ""},
      {"Software\\QuenlorTest", Kind::Missing, 0, ""},  // a key that only has subkeys
      {"Software\\Wow6432Node\\QuenlorTest\\Wow", Kind::Text, 1, "C:\\32\\x.exe"},
      {"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths", Kind::Missing, 0, ""},
  };
  std::vector<std::string> keys;
  for (const Case& c : cases) keys.push_back(c.key);
  // All keys are asked in one call because the stream is read forward and is not rewound. The
  // first two keys differ only in letter case, so one stored value has to answer both.
  const std::vector<RegistryValue> values = ReadWineDefaultValues(file, keys);
  // Stops the test on a wrong count, because the loop uses the same index for both lists.
  ASSERT_EQ(values.size(), std::size(cases));
  for (std::size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(cases[i].key);
    EXPECT_EQ(values[i].kind, cases[i].kind);
    EXPECT_EQ(values[i].type, cases[i].type);
    EXPECT_EQ(values[i].text, cases[i].text);
  }
}

// Each row is one line, or one continued value, under a single key. In the hex row \x00e9f takes
// four digits and leaves the f, while \xg has no digit and gives x and g. In the octal row \1012
// is \101, the letter A, followed by a plain 2.
TEST(WineRegistryFile, EscapesAndForms) {
  struct Case {
    const char* name;
    // A value may span several lines: in the continued hex(2) row the backslashes join 41,00 and
    // 42,00 and 43,00 into the six bytes of ABC, and the blanks that open a line are skipped.
    std::string line;
    Kind kind;
    std::string text;
  } cases[] = {
      {"C escapes", R"(@="\a\b\e\f\n\r\t\v")", Kind::Text, "\a\b\x1b\f\n\r\t\v"},
      {"quote and backslash", R"(@="\"q\"\\")", Kind::Text, "\"q\"\\"},
      {"hex escapes of up to four digits", R"(@="\xe9\x2013\x00e9f\xg")", Kind::Text,
       "\xC3\xA9\xE2\x80\x93\xC3\xA9"
       "fxg"},
      {"octal escapes of up to three digits", R"(@="\101\1012\7x")", Kind::Text, "AA2\ax"},
      {"an unknown escape is the character", R"(@="\q\[\]")", Kind::Text, "q[]"},
      {"a NUL ends the text", R"(@="C:\\a\0b")", Kind::Text, "C:\\a"},
      {"raw UTF-8", "@=\"C:\\\\Sp\xC3\xA9ler\"", Kind::Text, "C:\\Sp\xC3\xA9ler"},
      {"raw bytes that are not UTF-8", "@=\"\xE9t\xE9\"", Kind::Text, "\xEF\xBF\xBDt\xEF\xBF\xBD"},
      {"str:", R"(@=str:"x")", Kind::Text, "x"},
      {"blanks around =", "@ \t=  \"x\"", Kind::Text, "x"},
      {"an empty name is the default value", R"(""="x")", Kind::Text, "x"},
      {"hex(1) with 0x and blanks", "@=hex(1):0x41 , 00,42,00", Kind::Text, "AB"},
      {"hex(2) continued", "@=hex(2):41,00,\\\n   42,00,\\\n43,00", Kind::Text, "ABC"},
      {"hex(0x2) as strtoul reads it", "@=hex(0x2):41,00", Kind::Text, "A"},
      {"hex(+2)", "@=hex(+2):41,00", Kind::Text, "A"},
      {"hex(): type 0", "@=hex():41,00", Kind::OtherType, ""},
      {"hex(102): not text", "@=hex(102):41,00", Kind::OtherType, ""},
      {"a huge type", "@=hex(1ffffffffffffffff):41,00", Kind::OtherType, ""},
      {"an empty hex(2)", "@=hex(2):", Kind::Text, ""},
      {"dword without digits", "@=dword:", Kind::OtherType, ""},
      // Lines Wine refuses leave the value missing.
      {"an unterminated string", R"(@="C:\\Player)", Kind::Missing, ""},
      {"a backslash at the end", R"(@="C:\)", Kind::Missing, ""},
      {"no =", R"(@"x")", Kind::Missing, ""},
      {"an unknown form", "@=text:\"x\"", Kind::Missing, ""},
      {"str(1) is not a form", R"(@=str(1):"x")", Kind::Missing, ""},
      {"a hex byte past ff", "@=hex(1):141,00", Kind::Missing, ""},
      {"garbage after hex bytes", "@=hex(1):41,00 zz", Kind::Missing, ""},
      {"a continuation at the end of the file", "@=hex(1):41,00,\\", Kind::Missing, ""},
      {"hex( without ):", "@=hex(2:41,00", Kind::Missing, ""},
      {"an unterminated name", R"("x=y)", Kind::Missing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file doubles each separator and C++ doubles it again, so four backslashes here stand for
    // the one in the key asked. The number after the bracket is not part of the key.
    RegistryValue v = Read(Reg("[A\\\\B] 1\n" + c.line + "\n"), "A\\B");
    EXPECT_EQ(v.kind, c.kind);
    EXPECT_EQ(v.text, c.text);
  }
}

// Shows which lines belong to which key. A key may come up again in other letter case and its
// later value wins, but a refused line does not erase an earlier value. A header without its
// closing bracket ends the key before it, so the value below it is not stored there.
TEST(WineRegistryFile, KeysAndLines) {
  struct Case {
    const char* name;
    // A std::string, since one row holds a NUL byte. That line is cut at the NUL, which leaves a
    // string without its closing quote, so the value is refused.
    std::string body;
    Kind kind;
    std::string text;
  } cases[] = {
      {"the last value counts", "[K]\n@=\"a\"\n[L]\n@=\"l\"\n[k]\n@=\"b\"\n", Kind::Text, "b"},
      {"a refused line keeps the earlier value", "[K]\n@=\"a\"\n@=\"b\n", Kind::Text, "a"},
      {"a value of another type replaces a text", "[K]\n@=\"a\"\n@=dword:1\n", Kind::OtherType, ""},
      {"named values are not the default", "[K]\n\"Path\"=\"a\"\n\"@\"=\"b\"\n", Kind::Missing, ""},
      {"indented lines and CR LF", "  [K] 123\r\n\t@=\"a\"\r\n", Kind::Text, "a"},
      {"values before the first key", "@=\"a\"\n[K]\n", Kind::Missing, ""},
      {"an unterminated key takes no values", "[K]\n@=\"a\"\n[K\n@=\"b\"\n", Kind::Text, "a"},
      {"a key that begins with a backslash", "[\\\\K]\n@=\"a\"\n", Kind::Missing, ""},
      {"doubled and closing separators", "[Q\\\\\\\\R\\\\]\n@=\"a\"\n", Kind::Text, "a"},
      {"an escaped bracket in the name", "[Q\\\\R\\]x]\n@=\"a\"\n[Q\\\\R]x]\n@=\"b\"\n", Kind::Text, "b"},
      {"a NUL byte ends the line", "[K]\n@=\"a\0\"\n"s, Kind::Missing, ""},
      {"comments and options", "[K]\n;@=\"a\"\n#time=1\n@=\"b\"\n", Kind::Text, "b"},
      // Continuation lines belong to their value, in any key, even when they
      // look like a key or a value.
      {"continued lines of another key", "[X]\n\"v\"=hex:01,\\\n  [K]\n@=\"a\"\n", Kind::Missing, ""},
      {"continued lines after a failed value", "[X]\n@=hex:01,\\\n zz\n[K]\n@=\"a\"\n", Kind::Text, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The key asked depends on how the row's name begins: "doubled" and "an escaped" rows ask for
    // Q\R, the others for K. Renaming such a row changes what it tests. In the escaped row the
    // first header names Q\R]x, so only the second one, which ends at its first plain bracket,
    // supplies b.
    std::string key =
        std::string(c.name).starts_with("doubled") || std::string(c.name).starts_with("an escaped") ? "Q\\R"
                                                                                                    : "K";
    RegistryValue v = Read(Reg(c.body), key);
    EXPECT_EQ(v.kind, c.kind);
    EXPECT_EQ(v.text, c.text);
  }
}

// The first line must match exactly: another format, another version number or a leading blank
// makes the whole file count as having no values. A CR before the line feed is accepted.
TEST(WineRegistryFile, OnlyWinesFormatIsRead) {
  for (std::string file : {"", "REGEDIT4\n[K]\n@=\"a\"\n", "WINE REGISTRY Version 1\n[K]\n@=\"a\"\n",
                           " WINE REGISTRY Version 2\n[K]\n@=\"a\"\n"}) {
    EXPECT_EQ(Read(file, "K").kind, Kind::Missing) << file;
  }
  EXPECT_EQ(Read("WINE REGISTRY Version 2\r\n[K]\n@=\"a\"\n", "K").text, "a");
}

#ifndef _WIN32
// A prefix of our own: its system.reg, a drive C: and a drive Z: at "/".
class WinePrefix {
 public:
  // The folder for the links must exist before the links are made. The target of c: is relative to
  // dosdevices, so it leads to drive_c beside it, while z: is absolute.
  explicit WinePrefix(const TempFolder& t) : root_(t / "prefix") {
    fs::create_directories(root_ + "/drive_c");
    fs::create_directories(root_ + "/dosdevices");
    fs::create_directory_symlink("../drive_c", root_ + "/dosdevices/c:");
    fs::create_directory_symlink("/", root_ + "/dosdevices/z:");
  }
  // Adds Wine's first line, without which the reader would take nothing from the file, so callers
  // pass only keys and values.
  void SetSystemReg(const std::string& body) { WriteBytes(root_ + "/system.reg", Reg(body)); }
  // The drive C: as this system names it.
  std::string DriveC() const { return fs::canonical(root_ + "/drive_c").string(); }
  const std::string& Root() const { return root_; }

 private:
  // Kept without a closing slash; the methods add their own.
  std::string root_;
};

TEST(WinePathToLocal, DrivesThroughTheLinks) {
  TempFolder t;
  WinePrefix prefix(t);
  // The expected paths start from the resolved folder, so that a temporary folder which is itself
  // reached through a link does not upset the comparison.
  const std::string c = prefix.DriveC();
  fs::create_directories(c + "/Program Files/Player");
  // Two names that differ only in letter case. A request for Player matches neither exactly and
  // gets PLAYER, because capitals sort before small letters.
  fs::create_directories(c + "/PLAYER");
  fs::create_directories(c + "/player");
  // Names are matched on disk without regard to case, and each .. removes the name before it even
  // if that folder does not exist. Once a folder is not found, the rest stays as written:
  // Missing\Program Files\x only has its separators changed. A path without a backslash after the
  // colon counts from the root of the drive.
  struct Case {
    std::string windows, local;
  } cases[] = {
      {"C:\\Program Files\\Player\\Ctplay2.exe", c + "/Program Files/Player/Ctplay2.exe"},
      {"  c:\\program files\\PLAYER\\Ctplay2.exe\t ", c + "/Program Files/Player/Ctplay2.exe"},
      {"C:\\Player\\x.exe", c + "/PLAYER/x.exe"},  // of two matches, the first by name
      {"C:/Program Files/./Nowhere/../Player/x", c + "/Program Files/Player/x"},
      {"C:\\..\\..\\Program Files", c + "/Program Files"},  // never above the drive
      {"C:\\Missing\\Program Files\\x", c + "/Missing/Program Files/x"},
      {"C:\\Program Files\\", c + "/Program Files/"},
      {"C:", c + "/"},
      {"C:Program Files", c + "/Program Files"},
      {"Z:\\", "/"},
      {"z:" + c + "/Program Files", c + "/Program Files"},  // Z: is the root of this system
      // No such drive, no drive, a quoted path: unchanged.
      {"D:\\Player\\x.exe", "D:\\Player\\x.exe"},
      {"Player\\x.exe", "Player\\x.exe"},
      {"\"C:\\Player\\x.exe\"", "\"C:\\Player\\x.exe\""},
      {"", ""},
      {"1:\\x", "1:\\x"},
  };
  for (const Case& k : cases) EXPECT_EQ(WinePathToLocal(prefix.Root(), k.windows), k.local) << k.windows;
}

// The 64-bit key is asked first and the Wow6432Node key only if the first has no default value. An
// empty value counts as found, so it hides a 32-bit path. A value that is not text is an error in
// either view and does not fall through.
TEST(WineRegistry, ReadsTheViewsAndGivesLocalPaths) {
  TempFolder t;
  WinePrefix prefix(t);
  const std::string c = prefix.DriveC();
  fs::create_directories(c + "/Player");
  const std::string key = kPlayerAppPathKey;
  const std::string app =
      "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\Ctplay2.Exe]\n";
  const std::string app32 =
      "[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\Ctplay2.Exe]\n";
  // The hex(2) row spells its text in byte pairs: 43 00, 3a 00, 5c 00, 50 00 is C:\P, ended by 00
  // 00, and comes back as P in the drive's folder.
  struct Case {
    const char* name;
    std::string body;
    bool ok;
    std::string value;
  } cases[] = {
      {"64-bit view", app + "@=\"  C:\\\\player\\\\Ctplay2.exe  \"\n", true, c + "/Player/Ctplay2.exe"},
      {"32-bit view", app32 + "@=\"C:\\\\Player\\\\Ctplay2.exe\"\n", true, c + "/Player/Ctplay2.exe"},
      {"64-bit view first", app32 + "@=\"C:\\\\32.exe\"\n" + app + "@=\"C:\\\\64.exe\"\n", true,
       c + "/64.exe"},
      {"a key without value falls to the 32-bit view",
       app + "\"Path\"=\"x\"\n" + app32 + "@=\"C:\\\\32.exe\"\n", true, c + "/32.exe"},
      {"no key", "[Software\\\\Other]\n@=\"C:\\\\x.exe\"\n", true, ""},
      {"an empty value", app + "@=\"\"\n" + app32 + "@=\"C:\\\\32.exe\"\n", true, ""},
      {"a non-text value", app + "@=dword:00000001\n" + app32 + "@=\"C:\\\\32.exe\"\n", false, ""},
      {"a non-text 32-bit value", app32 + "@=hex:01\n", false, ""},
      {"hex(2)", app + "@=hex(2):43,00,3a,00,5c,00,50,00,00,00\n", true, c + "/P"},
      {"a quoted value stays", app + "@=\"\\\"C:\\\\Player\\\\Ctplay2.exe\\\"\"\n", true,
       "\"C:\\Player\\Ctplay2.exe\""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    prefix.SetSystemReg(k.body);
    // A text that no row expects, so a lookup that leaves the output untouched is noticed, also in
    // the rows that fail.
    std::string value = "before";
    Status s = WineRegistry(prefix.Root()).ReadDefaultValue(key, value);
    EXPECT_EQ(s.IsOk(), k.ok) << s.Message();
    EXPECT_EQ(value, k.value);
  }
}

// A folder that does not exist, one without system.reg and an empty prefix all succeed with an
// empty value. The empty one can really occur: DefaultWinePrefix returns it when neither variable
// is set.
TEST(WineRegistry, APrefixWithoutRegistryHasNoKeys) {
  TempFolder t;
  for (std::string prefix : {t / "none", t.Folder(), std::string()}) {
    std::string value = "before";
    EXPECT_OK(WineRegistry(prefix).ReadDefaultValue(kPlayerAppPathKey, value));
    EXPECT_EQ(value, "");
  }
}

TEST(WineRegistry, ThePrefixComesFromWineprefixOrHome) {
  const char* oldPrefix = std::getenv("WINEPREFIX");
  const char* oldHome = std::getenv("HOME");
  // The texts are copied before the first setenv, which may invalidate what getenv returned. After
  // that the two pointers serve only to tell an unset variable from an empty one.
  const std::string savedPrefix = oldPrefix ? oldPrefix : "", savedHome = oldHome ? oldHome : "";
  ::setenv("HOME", "/home/u", 1);
  ::setenv("WINEPREFIX", "/p/q", 1);
  EXPECT_EQ(DefaultWinePrefix(), "/p/q");
  ::setenv("WINEPREFIX", "", 1);
  // An empty WINEPREFIX counts as unset, so the folder below HOME is used.
  EXPECT_EQ(DefaultWinePrefix(), "/home/u/.wine");
  ::unsetenv("WINEPREFIX");
  EXPECT_EQ(DefaultWinePrefix(), "/home/u/.wine");
  ::unsetenv("HOME");
  EXPECT_EQ(DefaultWinePrefix(), "");
  // Other tests in this process share the environment, so both variables are put back, and one
  // that was unset is unset again. The checks above are EXPECT, not ASSERT, so a failure still
  // gets here.
  oldPrefix ? ::setenv("WINEPREFIX", savedPrefix.c_str(), 1) : ::unsetenv("WINEPREFIX");
  oldHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
}

// Runs the whole chain: the padded App Paths value is trimmed and turned into a local path, and
// the Cache folder beside the program is returned with a closing slash.
TEST(WineRegistry, LocateCacheFolderFindsThePlayersCache) {
  TempFolder t;
  WinePrefix prefix(t);
  const std::string c = prefix.DriveC();
  fs::create_directories(c + "/Player/Cache");
  WriteBytes(c + "/Player/Cache/tracks.njb", "");
  prefix.SetSystemReg(
      "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\Ctplay2.Exe]\n"
      "@=\"  C:\\\\Player\\\\Ctplay2.exe  \"\n");
  WineRegistry registry(prefix.Root());
  std::string openFolder;
  LocateCacheFolder(registry, "/prog/", openFolder);
  EXPECT_EQ(openFolder, c + "/Player/Cache/");
}

#endif

}  // namespace
}  // namespace quenlor::testing
