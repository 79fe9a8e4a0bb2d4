/*
 * Checks the list of recently used files at three levels: AddRecentFile changes a plain vector,
 * ReadRecentFiles takes the list from a parsed ProfileFile, and WithRecentFilesLast turns the
 * whole text of a settings file into a new text with the [Recent] section at its end. The tests
 * work on strings in memory and need no file on disk. The last test joins the pieces: it parses
 * the rewritten text and expects the same list back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/ProfileFile.h"
#include "settings/RecentFiles.h"

namespace quenlor::testing {
namespace {

using Files = std::vector<std::string>;

// The entire list is compared, so a name that is refused must leave it exactly as it was. Position
// is the only record of age: with /1 to /8 in the list, adding /9 pushes out /8, the last one.
TEST(RecentFiles, AddingPutsTheFileFirstOnceAndKeepsEight) {
  struct Case {
    const char* what;
    Files before;
    std::string added;
    Files after;
  } cases[] = {
      {"first", {}, "/a.njb", {"/a.njb"}},
      {"newest first", {"/a.njb"}, "/b.njb", {"/b.njb", "/a.njb"}},
      {"a repeat moves up", {"/a.njb", "/b.njb", "/c.njb"}, "/c.njb", {"/c.njb", "/a.njb", "/b.njb"}},
      {"the ninth drops the oldest",
       {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"},
       "/9",
       {"/9", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
      {"names differ by case", {"/A.njb"}, "/a.njb", {"/a.njb", "/A.njb"}},
      {"a line break cannot be stored", {"/a.njb"}, "/x\n.njb", {"/a.njb"}},
      {"a blank at the end would be trimmed", {"/a.njb"}, "/x.njb ", {"/a.njb"}},
      {"empty", {"/a.njb"}, "", {"/a.njb"}},
  };
  for (const Case& c : cases) {
    // AddRecentFile changes its argument in place, so it gets a copy of the const row.
    Files files = c.before;
    AddRecentFile(files, c.added);
    EXPECT_EQ(files, c.after) << c.what;
  }
}

// The number in the key decides the place, not the order of the lines: file2 stands before File1
// and still comes second. The empty File3 and the repeat in File4 leave no hole, so File8 becomes
// the third entry.
TEST(RecentFiles, ReadTakesFile1ToFile8InOrderWithoutGapsOrRepeats) {
  ProfileFile file;
  file.Parse(std::string_view(
      "[Window]\r\nFile1=/not.njb\r\n\r\n[recent]\r\nfile2=/b.njb\r\nFile1= /a.njb \r\nFile3=\r\n"
      "File4=/a.njb\r\nFile8=/h.njb\r\nFile9=/i.njb\r\n"));
  EXPECT_EQ(ReadRecentFiles(file), (Files{"/a.njb", "/b.njb", "/h.njb"}));
  ProfileFile none;
  none.Parse(std::string_view("[Window]\r\nLeft=1\r\n"));
  EXPECT_TRUE(ReadRecentFiles(none).empty());
}

// The section always goes last, and what stands before it is the file as it
// would be without it, byte for byte.
TEST(RecentFiles, TheSectionGoesLastAndLeavesTheOtherBytesAsTheyWere) {
  // The second name has a blank inside, which must be stored without quotes.
  const Files two{"/m/a.njb", "/m/b b.njb"};
  struct Case {
    const char* what;
    std::string text;
    Files files;
    std::string expected;
  } cases[] = {
      {"nothing to do", "[Window]\r\nLeft=1\r\n", {}, "[Window]\r\nLeft=1\r\n"},
      {"appended after a blank line", "[Window]\r\nLeft=1\r\n", two,
       "[Window]\r\nLeft=1\r\n\r\n[Recent]\r\nFile1=/m/a.njb\r\nFile2=/m/b b.njb\r\n"},
      {"the file's own line ends", "[Window]\nLeft=1\n", {"/a"}, "[Window]\nLeft=1\n\n[Recent]\nFile1=/a\n"},
      {"a last line without its end", "[Window]\nLeft=1", {"/a"}, "[Window]\nLeft=1\n\n[Recent]\nFile1=/a\n"},
      {"an empty file", "", {"/a"}, "[Recent]\r\nFile1=/a\r\n"},
      {"replaced at the end",
       "[Window]\r\nLeft=1\r\n\r\n[Recent]\r\nFile1=/old\r\n",
       {"/a"},
       "[Window]\r\nLeft=1\r\n\r\n[Recent]\r\nFile1=/a\r\n"},
      {"an empty list takes it out",
       "[Window]\r\nLeft=1\r\n\r\n[Recent]\r\nFile1=/old\r\n",
       {},
       "[Window]\r\nLeft=1\r\n"},
      {"moved behind a section added after it",
       "[Window]\r\nLeft=1\r\n\r\n[Recent]\r\nFile1=/old\r\n\r\n[HTML]\r\nTD=<TD>\r\n",
       {"/a"},
       "[Window]\r\nLeft=1\r\n\r\n[HTML]\r\nTD=<TD>\r\n\r\n[Recent]\r\nFile1=/a\r\n"},
      {"any case, blanks around the header, every copy",
       "[Window]\nLeft=1\n  [RECENT] \nFile1=/x\n[Path]\nTXT=/t/\n[recent]\nFile2=/y\n",
       {},
       "[Window]\nLeft=1\n[Path]\nTXT=/t/\n"},
      {"a byte order mark stays",
       "\xEF\xBB\xBF[Recent]\r\nFile1=/old\r\n",
       {"/a"},
       "\xEF\xBB\xBF[Recent]\r\nFile1=/a\r\n"},
      {"only the first eight",
       "",
       {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"},
       "[Recent]\r\nFile1=/1\r\nFile2=/2\r\nFile3=/3\r\nFile4=/4\r\nFile5=/5\r\nFile6=/6\r\nFile7=/7\r\n"
       "File8=/8\r\n"},
  };
  // A blank line parts the section from what stands before it; an empty text or a lone byte order
  // mark gets none.
  for (const Case& c : cases) {
    EXPECT_EQ(WithRecentFilesLast(c.text, c.files), c.expected) << c.what;
    // Taking the list out again gives the file without it (a last line the
    // section followed keeps the line end it got then).
    if (!c.files.empty() && (c.text.empty() || c.text.back() == '\n')) {
      const std::string without = WithRecentFilesLast(c.text, {});
      EXPECT_EQ(WithRecentFilesLast(c.expected, {}), without) << c.what;
    }
  }
}

// What the file holds reads back as the list that was written.
TEST(RecentFiles, WrittenListReadsBack) {
  // Names that could upset a key=value line: bytes that are not valid UTF-8, backslashes, and an
  // equals sign, which must not be taken for the one after File3.
  const Files files{"/m/\xE9t\xE9.njb", "C:\\Music\\Cache\\x.njb", "/a=b.njb"};
  ProfileFile file;
  file.Parse(WithRecentFilesLast("[Window]\r\nLeft=1\r\n", files));
  EXPECT_EQ(ReadRecentFiles(file), files);
  EXPECT_EQ(file.ReadInteger("Window", "Left", 0), 1);
}

}  // namespace
}  // namespace quenlor::testing
