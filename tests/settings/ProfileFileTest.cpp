/*
 * Checks settings files made of sections and key=value lines, first in memory and then on disk.
 * The memory tests parse bytes, read or write entries and compare the resulting text byte for
 * byte. The disk tests go through Load, a write and Save, or through WriteProfileString, which
 * does it in one call, and look at the file, its mode or inode and the names left in the folder.
 * The last ones need a user without root's rights, because permission bits do not stop root.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "settings/ProfileFile.h"
#include "support/Files.h"
#include "support/OrdinaryUser.h"
#include "support/PosixFiles.h"
#include "support/StatusChecks.h"
#include "support/TempFolder.h"

namespace quenlor::testing {
namespace {

using namespace std::string_literals;

// Fills the object from bytes without Load, so the tests that use it need no file.
ProfileFile Parsed(const std::string& bytes) {
  ProfileFile file;
  file.Parse(bytes);
  return file;
}

// A lookup takes the first section with the name and in it the first matching key, and looks no
// further: J, which stands only in the second [s], yields the default. A key with nothing after
// the = was found and yields an empty text, not the default.
TEST(ProfileFile, ReadsValuesByTheProfileRules) {
  const std::string longLine(100000, 'x');
  struct Case {
    const char* name;
    // Rows with NUL bytes need the s suffix, or the text would end at the first NUL. In "K=ab
    // \0cd" the value is cut at the NUL before blanks are trimmed, which gives "ab" without the
    // blank.
    std::string file, section, key, expected;
  } cases[] = {
      {"plain entry", "[HTML]\r\nTABLE=<TABLE Border=2>\r\n", "HTML", "TABLE", "<TABLE Border=2>"},
      {"names without letter case", "[hTmL]\nTaBlE=x\n", "Html", "TABLE", "x"},
      {"blanks trimmed", "[S]\n  K \t=  \t a  b \t \n", "S", "K", "a  b"},
      {"header with leading blanks", "  \t[S]\nK=v\n", "S", "K", "v"},
      {"text after the first =", "[S]\nK=a=b\n", "S", "K", "a=b"},
      {"empty value is no default", "[S]\nK=\n", "S", "K", ""},
      {"missing key", "[S]\nK=v\n", "S", "J", "default"},
      {"missing section", "[S]\nK=v\n", "T", "K", "default"},
      {"key of another section", "[S]\n[T]\nK=v\n", "S", "K", "default"},
      {"key before any section", "K=v\n[S]\n", "S", "K", "default"},
      {"line without = is no entry", "[S]\nK\n", "S", "K", "default"},
      {"comment line is no entry", "[S]\n;K=v\n", "S", "K", "default"},
      {"first of duplicate keys", "[S]\nK=1\nk=2\n", "S", "K", "1"},
      {"first of duplicate sections", "[S]\nK=1\n[s]\nK=2\nJ=3\n", "S", "K", "1"},
      {"later duplicate section unread", "[S]\nK=1\n[s]\nJ=3\n", "S", "J", "default"},
      {"[ without ] is no header", "[S]\nK=1\n[T\nK=2\n", "S", "K", "1"},
      {"name up to the last ]", "[a]b]\nK=v\n", "a]b", "K", "v"},
      {"no final line end", "[S]\nK=v", "S", "K", "v"},
      {"CR CR LF line ends", "[S]\r\r\nK=v\r\r\n", "S", "K", "v"},
      {"bytes up to a NUL", "[S]\nK=ab \0cd\n"s, "S", "K", "ab"},
      {"Windows-1252 bytes kept", "[S]\nK=Caf\xE9\n", "S", "K", "Caf\xE9"},
      {"byte order mark skipped", "\xEF\xBB\xBF[S]\nK=v\n", "S", "K", "v"},
      {"binary garbage around", "\x01\xFF\0\x80=\n[S]\n\xFE\xFF\n\0\0\0\nK=v\n\x7F"s, "S", "K", "v"},
      {"huge line before the entry", "[S]\n" + longLine + "\nK=v\n", "S", "K", "v"},
      {"empty file", "", "S", "K", "default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Parsed(c.file).ReadString(c.section, c.key, "default"), c.expected);
  }
}

// The limit counts the bytes left after trimming. With three blanks in front, cutting first would
// keep only 2044 of the 2047 letters.
TEST(ProfileFile, CutsValuesTo2047Bytes) {
  const std::string a2047(2047, 'a');
  struct Case {
    std::string value, expected;
  } cases[] = {
      {a2047, a2047},
      {a2047 + "b", a2047},
      {std::string(5000, 'c'), std::string(2047, 'c')},
      {"   " + a2047 + "  ", a2047},  // blanks go first, then the cut
  };
  for (const Case& c : cases)
    EXPECT_EQ(Parsed("[S]\nK=" + c.value + "\n").ReadString("S", "K", ""), c.expected);
}

// The whole value must be a number, or the default is returned. Decimal values must fit an int.
// Hex values may use all 32 bits and are taken as signed, so 0xFFFFFFFF is -1, while 0x100000000
// needs a 33rd bit and is refused. A sign is allowed before decimal digits but not before 0x.
TEST(ProfileFile, ReadsIntegers) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      // clang-format off
      {"12", 12},         {"-12", -12},        {"+5", 5},           {"007", 7},
      {" 42 ", 42},       {"0x1F", 31},        {"0X1f", 31},        {"0x10", 16},
      {"0x0", 0},         {"0xFFFFFFFF", -1},  {"0x7FFFFFFF", INT_MAX},
      {"2147483647", INT_MAX},                 {"-2147483648", INT_MIN},
      {"0x", 77},         {"0X", 77},          {"0x100000000", 77}, {"0xG", 77},
      {"-0x10", 77},      {"$10", 77},         {"2147483648", 77},  {"-2147483649", 77},
      {"12a", 77},        {"1.5", 77},         {"abc", 77},         {"", 77},
      {"-", 77},          {"1 2", 77},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No row holds the number 77, so getting it back means that the default was used.
    EXPECT_EQ(Parsed("[S]\nK="s + c.text + "\n").ReadInteger("S", "K", 77), c.expected);
  }
  EXPECT_EQ(Parsed("[S]\n").ReadInteger("S", "K", -9999), -9999);
}

// Booleans go through the integer rules: any number but 0 is true, also -1, and 0x0 is false. Text
// that is no number gives the default, so "yes" does not mean true by itself.
TEST(ProfileFile, ReadsBooleansAsIntegers) {
  struct Case {
    const char* text;
    bool defaultValue, expected;
  } cases[] = {
      {"1", false, true},   {"0", true, false},  {"2", false, true},    {"-1", false, true},
      {"0x0", true, false}, {"yes", true, true}, {"yes", false, false}, {"", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Parsed("[S]\nK="s + c.text + "\n").ReadBool("S", "K", c.defaultValue), c.expected);
  }
  EXPECT_TRUE(Parsed("").ReadBool("S", "K", true));
  EXPECT_FALSE(Parsed("").ReadBool("S", "K", false));
}

// A replaced entry keeps the spelling of its stored key and its line end, but loses the blanks
// around it. A new entry goes after the last line of its section that is not blank, so the blank
// line before the next header stays there. A new section gets one blank line before it unless the
// file already ends with one.
TEST(ProfileFile, WritesInPlaceAppendsAndKeepsEveryOtherByte) {
  struct Case {
    const char* name;
    // New lines copy the end of the file's first line, and CR LF is used where there is none to
    // copy. In the "first line's end decides" row x=1 keeps its CR LF although the added lines end
    // in LF.
    std::string before, section, key, value, after;
  } cases[] = {
      {"new file", "", "A", "k", "v", "[A]\r\nk=v\r\n"},
      {"replace in place, key spelled as stored", "[a]\n  KEY = old \n;c\n", "A", "key", "new",
       "[a]\nKEY=new\n;c\n"},
      {"append at the end of the section", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "a", "z", "3",
       "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
      {"append after a comment", "[A]\nx=1\n; note\n[B]\n", "A", "z", "3", "[A]\nx=1\n; note\nz=3\n[B]\n"},
      {"new section after a blank line", "[A]\nx=1\n", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
      {"new section after a blank last line", "[A]\nx=1\n\n", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
      {"no final line end, same section", "[A]\nx=1", "A", "y", "2", "[A]\nx=1\ny=2\n"},
      {"no final line end, new section", "[A]\r\nx=1", "B", "y", "2", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
      {"header only, no line end at all", "[A]", "A", "k", "v", "[A]\r\nk=v\r\n"},
      {"first line's end decides", "[A]\nx=1\r\n", "B", "y", "2", "[A]\nx=1\r\n\n[B]\ny=2\n"},
      {"first of duplicate keys", "[A]\nk=1\nk=2\n", "A", "K", "9", "[A]\nk=9\nk=2\n"},
      {"first of duplicate sections", "[A]\nx=1\n[B]\n[a]\ny=1\n", "A", "y", "5",
       "[A]\nx=1\ny=5\n[B]\n[a]\ny=1\n"},
      {"garbage kept byte for byte", "\0\xFF junk\r\n[A]\r\nx=1 \0z\r\n\x01"s, "A", "x", "2",
       "\0\xFF junk\r\n[A]\r\nx=2\r\n\x01"s},
      {"lines before any section", "junk\n", "A", "k", "v", "junk\n\n[A]\nk=v\n"},
      {"byte order mark kept", "\xEF\xBB\xBF[A]\nx=1\n", "A", "x", "2", "\xEF\xBB\xBF[A]\nx=2\n"},
      {"blanks of a value stored", "[A]\n", "A", "TD", " <TD> ", "[A]\nTD= <TD> \n"},
      {"a line break cannot add lines", "[A]\n", "A", "k", "a\r\nb=c", "[A]\nk=a\n"},
      {"empty value", "[A]\nk=1\n", "A", "k", "", "[A]\nk=\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileFile file = Parsed(c.before);
    // Writing must choose the same entry that reading finds. With [A] and a later [a] the key goes
    // into [A], even if only [a] has it, because a read would not reach the second section.
    file.WriteString(c.section, c.key, c.value);
    EXPECT_EQ(file.Text(), c.after);
  }
}

// Blanks around a value are stored as given but trimmed by the read, so TD comes back shorter than
// it was written.
TEST(ProfileFile, WrittenValuesReadBack) {
  ProfileFile file = Parsed("[W]\r\nLeft=1\r\n");
  file.WriteInteger("W", "Left", -250);
  file.WriteInteger("W", "Top", 0);
  file.WriteBool("W", "Remember", false);
  file.WriteBool("P", "Remember TXT", true);
  file.WriteString("P", "TD", "  <TD class=x>\t");
  EXPECT_EQ(
      file.Text(),
      "[W]\r\nLeft=-250\r\nTop=0\r\nRemember=0\r\n\r\n[P]\r\nRemember TXT=1\r\nTD=  <TD class=x>\t\r\n");
  // Each default differs from the stored value, so an entry that was not found cannot pass for one
  // that was. Names are also asked in other letter case.
  EXPECT_EQ(file.ReadInteger("w", "left", 5), -250);
  EXPECT_EQ(file.ReadInteger("W", "Top", 5), 0);
  EXPECT_FALSE(file.ReadBool("W", "Remember", true));
  EXPECT_TRUE(file.ReadBool("P", "Remember TXT", false));
  EXPECT_EQ(file.ReadString("P", "TD", ""), "<TD class=x>");
}

// The filler lines contain an =, so they are entries with empty values, and the last one reads as
// "" instead of the default "d".
TEST(ProfileFile, ManyWritesIntoALargeFileKeepItsContent) {
  std::string garbage;
  for (int i = 0; i < 20000; ++i) garbage += "line " + std::to_string(i) + " =\r\n";
  ProfileFile file = Parsed("[Big]\r\n" + garbage + "[Small]\r\nk=0\r\n");
  // The two writes alternate on purpose: each line added to [Big] moves [Small] further down, so a
  // position remembered from before the insertion would hit the wrong bytes.
  for (int i = 0; i < 500; ++i) {
    file.WriteInteger("Big", "Key" + std::to_string(i), i);
    file.WriteInteger("Small", "k", i);
  }
  std::string expected = "[Big]\r\n" + garbage;
  for (int i = 0; i < 500; ++i) expected += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  expected += "[Small]\r\nk=499\r\n";
  EXPECT_EQ(file.Text(), expected);
  EXPECT_EQ(file.ReadString("big", "line 19999", "d"), "");
}

TEST(ProfileFile, SaveCreatesAndReplacesTheFile) {
  TempFolder folder;
  const std::string path = folder / "Quenlor.ini";
  ProfileFile file;
  // A file that does not exist is no error: Load succeeds with empty content, and Save later
  // creates the file under the path given here.
  ASSERT_OK(file.Load(path));
  EXPECT_FALSE(file.Existed());
  file.WriteString("A", "k", "v");
  ASSERT_OK(file.Save());
  EXPECT_EQ(ReadBytes(path), "[A]\r\nk=v\r\n");

  WriteBytes(path, "; mine\n[A]\nk=1\n");
  // A new file would commonly get 0644, so 0640 shows that the mode of the old file was carried
  // over.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // Loading again into the same object must drop the earlier content; the file was changed on disk
  // in between.
  ASSERT_OK(file.Load(path));
  EXPECT_TRUE(file.Existed());
  file.WriteString("A", "k", "2");
  ASSERT_OK(file.Save());
  EXPECT_EQ(ReadBytes(path), "; mine\n[A]\nk=2\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask removes the file type bits, which st_mode also holds.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"Quenlor.ini"});  // no temporary file left
}

// Replacing the path itself would turn the link into a plain file and leave the real settings
// behind it unchanged. The write has to land in the target.
TEST(ProfileFile, SaveThroughALinkReplacesItsTarget) {
  TempFolder folder;
  WriteBytes(folder / "real.ini", "[A]\nk=1\n");
  ASSERT_EQ(::symlink((folder / "real.ini").c_str(), (folder / "Quenlor.ini").c_str()), 0);
  ASSERT_OK(WriteProfileString(folder / "Quenlor.ini", "A", "k", "2"));
  EXPECT_EQ(ReadBytes(folder / "real.ini"), "[A]\nk=2\n");
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it and report the target.
  ASSERT_EQ(::lstat((folder / "Quenlor.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadProfileString(folder / "Quenlor.ini", "a", "K", "d"), "2");
}

// Covers a folder in the file's place, a plain file used as a folder, a missing folder and a FIFO.
// An ordinary open of the FIFO would wait for a partner at the other end, so it must be recognised
// without hanging.
TEST(ProfileFile, UnwritableTargetsReportTheFileAndTheReason) {
  TempFolder folder;
  ASSERT_EQ(::mkdir((folder / "Quenlor.ini").c_str(), 0755), 0);
  WriteBytes(folder / "plain", "x");
  ASSERT_EQ(::mkfifo((folder / "pipe.ini").c_str(), 0644), 0);
  struct Case {
    std::string path, reason;
  } cases[] = {
      {folder / "Quenlor.ini", "it is a folder"},
      {folder / "plain/Quenlor.ini", std::strerror(ENOTDIR)},
      {folder / "missing/Quenlor.ini", std::strerror(ENOENT)},
      {folder / "pipe.ini", "it is a pipe (FIFO)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The message speaks of writing even where the old content cannot be read first, as with the
    // folder; Load alone says "Cannot read" there.
    Status status = WriteProfileString(c.path, "A", "k", "v");
    ASSERT_FALSE(status.IsOk());
    EXPECT_EQ(status.Message(), "Cannot write \"" + c.path + "\": " + c.reason);
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder / "Quenlor.ini"));
  EXPECT_TRUE(std::filesystem::is_fifo(folder / "pipe.ini"));
  EXPECT_EQ(ReadBytes(folder / "plain"), "x");
  // The extra parentheses keep the commas in the braces from splitting the macro's arguments. The
  // names are expected in byte order, with the capital Q first.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Quenlor.ini", "pipe.ini", "plain"}));
}

TEST(ProfileFile, AFailedWriteLeavesTheOldFileByteForByte) {
  TempFolder folder;
  const std::string path = folder / "Quenlor.ini";
  const std::string old = "; hand-made\r\n[HTML]\r\nTABLE=<TABLE>\r\n\x01\xFF\r\n";
  WriteBytes(path, old);
  ProfileFile file;
  ASSERT_OK(file.Load(path));
  for (int i = 0; i < 400; ++i) file.WriteString("Big", "K" + std::to_string(i), std::string(40, 'v'));
  // 400 lines of at least 45 bytes come to 18000 or more, so the text cannot fit under the 4096
  // limit set below.
  ASSERT_GT(file.Text().size(), 8192u);

  Status status;
  {
    // The limit holds only inside this block, so the second Save has room again.
    FileSizeLimit limit(4096);
    status = file.Save();
  }
  ASSERT_FALSE(status.IsOk());
  EXPECT_EQ(status.Message(), "Cannot write \"" + path + "\": " + std::strerror(EFBIG));
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"Quenlor.ini"});

  ASSERT_OK(file.Save());  // with room again the same write succeeds
  // The failed Save did not cost the object its changes: the text built above is what the second
  // one writes.
  EXPECT_EQ(ReadBytes(path), file.Text());
}

// After a failed Load the object reads as empty and still takes writes, but Save has to refuse, or
// content that was never seen would be lost.
TEST(ProfileFile, AFileThatCannotBeReadIsNeverReplaced) {
  TempFolder folder;
  ASSERT_EQ(::mkdir((folder / "Quenlor.ini").c_str(), 0755), 0);
  ProfileFile file;
  Status load = file.Load(folder / "Quenlor.ini");
  EXPECT_EQ(load.Message(), "Cannot read \"" + (folder / "Quenlor.ini") + "\": it is a folder");
  EXPECT_FALSE(file.Existed());
  EXPECT_EQ(file.ReadString("A", "k", "d"), "d");
  file.WriteString("A", "k", "v");
  EXPECT_FALSE(file.Save().IsOk());
  EXPECT_TRUE(std::filesystem::is_directory(folder / "Quenlor.ini"));
}

// --- Saving as a user whom permission bits stop ------------------------------------

TEST(AsOrdinaryUser, AWriteProtectedSettingsFileIsNeverReplaced) {
  // Root may write despite mode 0444, so the refusal can only be seen as another user.
  QUENLOR_REQUIRE_ORDINARY_USER();
  // A folder where the user "nobody" may work when the tests run as root.
  TempFolder folder(OrdinaryUserBase());
  const std::string path = folder / "Quenlor.ini";
  const std::string old = "; frozen\r\n[HTML]\r\nTABLE=<TABLE x>\r\n";
  WriteBytes(path, old);
  // Only the file is protected, not its folder. The system would allow a new file to be renamed
  // over it, so Save itself has to respect the missing write permission.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // The same inode afterwards proves that the file was not swapped for a new one with equal bytes.
  const ino_t inode = InodeOf(path);
  ProfileFile file;
  ASSERT_OK(file.Load(path));
  EXPECT_EQ(file.ReadString("HTML", "TABLE", ""), "<TABLE x>");
  file.WriteString("HTML", "TABLE", "<TABLE y>");
  const Status status = file.Save();
  EXPECT_EQ(status.Code(), StatusCode::PermissionDenied);
  EXPECT_EQ(status.Message(), "Cannot write \"" + path + "\": " + std::strerror(EACCES));
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(InodeOf(path), inode);
  EXPECT_EQ(folder.Names().size(), 1u);
}

TEST(AsOrdinaryUser, ASettingsFileInAReadOnlyFolderIsRewrittenInPlace) {
  QUENLOR_REQUIRE_ORDINARY_USER();
  // A folder where the user "nobody" may work when the tests run as root.
  TempFolder folder(OrdinaryUserBase());
  const std::string path = folder / "Quenlor.ini";
  WriteBytes(path,
             "[Window]\r\nLeft=100\r\nTop=200\r\n; a long comment that the new content no longer needs\r\n");
  const ino_t inode = InodeOf(path);
  // Without write permission on the folder no temporary file can be made beside the settings, so
  // the only way left is to write into the existing file.
  ASSERT_EQ(::chmod(folder.Folder().c_str(), 0555), 0);
  // Shorter, then longer than the file it replaces.
  ProfileFile file;
  ASSERT_OK(file.Load(path));
  file.WriteInteger("Window", "Left", 7);
  ASSERT_OK(file.Save());
  // Left=7 is two bytes shorter than Left=100. If the file were not cut to its new length, two old
  // bytes would remain at the end.
  EXPECT_EQ(ReadBytes(path), file.Text());
  ASSERT_OK(WriteProfileString(path, "Path", "TXT", std::string(2000, 'p')));
  EXPECT_EQ(ReadProfileString(path, "Path", "TXT", ""), std::string(2000, 'p'));
  // The second write started from what the first had put on disk, so the earlier change must still
  // be there.
  EXPECT_EQ(ReadProfileString(path, "Window", "Left", ""), "7");
  EXPECT_EQ(InodeOf(path), inode);
  EXPECT_EQ(folder.Names().size(), 1u);
  // No settings file can be made there: the write says so.
  const Status status = WriteProfileString(folder / "Other.ini", "A", "k", "v");
  EXPECT_EQ(status.Message(), "Cannot write \"" + (folder / "Other.ini") + "\": " + std::strerror(EACCES));
  EXPECT_EQ(folder.Names().size(), 1u);
}

QUENLOR_RUN_ORDINARY_USER_TESTS(SettingsFile)

}  // namespace
}  // namespace quenlor::testing
