/*
 * Drives the reading and writing of the settings with a fake window and real files in temporary
 * folders. ReadSettings carries values from an ini file into the host, two folder strings and the
 * HTML tags; WriteSettingsAtEnd stores the window, folders and columns, and WriteHtmlSection
 * stores the tags. Tests set up a FakeHost, make the calls and compare its fields or the bytes of
 * the file. Both writers also take a shared file, from which a user's missing file starts, and a
 * list of recent files, which goes behind the other sections.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "settings/ProfileFile.h"
#include "settings/Settings.h"
#include "support/Files.h"
#include "support/StatusChecks.h"
#include "support/TempFolder.h"

namespace quenlor::testing {
namespace {

using Widths = std::vector<int>;
using Checks = std::array<bool, 4>;  // Pos, Col, HtmlPath, TxtPath

// The window as the settings see it: design values like the real window's,
// its minimum size of 380 x 200, a 1024 x 768 screen.
class FakeHost : public SettingsHost {
 public:
  // Each column gets a width of its own, from 100 up for tracks and from 200, 300 and 400 up for
  // the other pages, so a width that lands on the wrong page or column shows in a comparison.
  FakeHost(int tracks = 11, int others = 6) {
    widths[Page::Tracks] = DesignWidths(100, tracks);
    widths[Page::Albums] = DesignWidths(200, others);
    widths[Page::Artists] = DesignWidths(300, others);
    widths[Page::Genres] = DesignWidths(400, others);
  }
  // Counts up from first: DesignWidths(200, 6) gives 200 to 205.
  static Widths DesignWidths(int first, int count) {
    Widths w;
    for (int i = 0; i < count; ++i) w.push_back(first + i);
    return w;
  }

  // Beeps and warnings are only recorded, so a test can check how many came and the exact text.
  void Beep() override { ++beeps; }
  void ShowWarning(const std::string& text) override { warnings.push_back(text); }
  // The enum values serve as array indexes, so their order must match the arrays: table, header
  // cell, row and cell for edits, and the order noted at Checks for checks.
  std::string EditText(TagEdit edit) const override { return edits[static_cast<int>(edit)]; }
  void SetEditText(TagEdit edit, const std::string& text) override { edits[static_cast<int>(edit)] = text; }
  bool Checked(SettingsCheck box) const override { return checks[static_cast<int>(box)]; }
  void SetChecked(SettingsCheck box, bool checked) override { checks[static_cast<int>(box)] = checked; }
  int WindowLeft() const override { return left; }
  int WindowTop() const override { return top; }
  int WindowWidth() const override { return width; }
  int WindowHeight() const override { return height; }
  void SetWindowLeft(int v) override { left = v; }
  void SetWindowTop(int v) override { top = v; }
  // Raises a small size to the minimum, so the width in force can differ from the one that was
  // set. A caller that needs the real size has to ask for it again: after Width=100 this host
  // reports 380.
  void SetWindowWidth(int v) override { width = std::max(v, 380); }
  void SetWindowHeight(int v) override { height = std::max(v, 200); }
  // at() throws for a page or column that does not exist, so a call with a column past the last
  // one cannot pass unnoticed.
  int ColumnCount(Page page) const override { return static_cast<int>(widths.at(page).size()); }
  int ColumnWidth(Page page, int column) const override { return widths.at(page).at(column); }
  void SetColumnWidth(Page page, int column, int w) override { widths.at(page).at(column) = w; }
  // The fixed screen gives the limits used in the tests: the largest left kept is 1024 - 50 = 974,
  // the largest top 768 - 50 = 718.
  int ScreenWidth() const override { return 1024; }
  int ScreenHeight() const override { return 768; }

  // These are also the tags used when a profile has none. A test that must tell the window's text
  // from the built-in default has to change an edit first.
  std::array<std::string, 4> edits{"<TABLE Border=1>", "<TH>", "<TR>", "<TD>"};
  Checks checks{true, true, true, true};
  int left = 100, top = 50, width = 512, height = 482;
  std::map<Page, Widths> widths;
  int beeps = 0;
  std::vector<std::string> warnings;
};

// Holds the return value of ReadSettings and the arguments it fills. txt and html are input as
// well: they go in with the folders in force before the read.
struct ReadResult {
  bool found;
  std::string txt, html;
  HtmlTags tags;
};

// Reads Quenlor.ini from the folder with /prog/ as the program folder. Passing other values for
// txt and html lets a test tell a folder that was kept from a fallback to the program folder.
ReadResult Read(const TempFolder& folder, FakeHost& host, const std::string& txt = "/prog/",
                const std::string& html = "/prog/") {
  // A tag that the read failed to fill would still be "x".
  ReadResult r{false, txt, html, {"x", "x", "x", "x"}};
  r.found = ReadSettings(folder / "Quenlor.ini", "/prog/", host, r.txt, r.html, r.tags);
  return r;
}

// The temporary folder lasts only for this call; the result and the host hold their strings by
// value and can be used afterwards.
ReadResult ReadFile(const std::string& ini, FakeHost& host, const std::string& txt = "/prog/",
                    const std::string& html = "/prog/") {
  TempFolder folder;
  WriteBytes(folder / "Quenlor.ini", ini);
  return Read(folder, host, txt, html);
}

// No file and a folder of that name go through the same checks. Both beep and warn once and leave
// the window, the columns and the folders alone, yet the tags are still filled, from the edits.
TEST(ReadSettings, MissingFileBeepsWarnsAndKeepsTheDesignValues) {
  TempFolder withNothing, withFolder;
  // A folder under the file's name cannot be read as a file by any user, root included, which
  // would not hold for a file with its read permission removed.
  ASSERT_TRUE(std::filesystem::create_directory(withFolder / "Quenlor.ini"));
  for (const TempFolder* folder : {&withNothing, &withFolder}) {
    FakeHost host;
    host.top = -10;  // the keep-on-screen tests run only when there is a file
    // Differs from the built-in <TD>, so the last check of the loop shows that the tags come from
    // the window's edits.
    host.edits[3] = "<TD class=x>";
    FakeHost before = host;
    ReadResult r = Read(*folder, host, "/t/", "/h/");
    EXPECT_FALSE(r.found);
    EXPECT_EQ(host.beeps, 1);
    ASSERT_EQ(host.warnings.size(), 1u);
    if (folder == &withNothing) {
      EXPECT_EQ(host.warnings[0], "\"Quenlor.ini\" not found !\n\r\rUsing defaults.");
    } else {  // there but unreadable: named, with the reason
      const std::string path = withFolder / "Quenlor.ini";
      EXPECT_EQ(host.warnings[0], "Cannot read \"" + path + "\": it is a folder\n\r\rUsing defaults.");
    }
    EXPECT_EQ(host.edits, before.edits);
    EXPECT_EQ(host.checks, (Checks{true, true, true, true}));
    EXPECT_EQ((std::array{host.left, host.top, host.width, host.height}), (std::array{100, -10, 512, 482}));
    EXPECT_EQ(host.widths, before.widths);
    EXPECT_EQ(r.txt, "/t/");
    EXPECT_EQ(r.html, "/h/");
    EXPECT_EQ(r.tags.TableTag, "<TABLE Border=1>");
    EXPECT_EQ(r.tags.HeaderCellTag, "<TH>");
    EXPECT_EQ(r.tags.RowTag, "<TR>");
    EXPECT_EQ(r.tags.CellTag, "<TD class=x>");
  }
}

// Quiet silences only the case of nothing to read. The outcome is otherwise that of a missing
// file: false is returned, and edits and folders stay as they were.
TEST(ReadSettings, ANewUserOfAnInstalledProgramStartsQuietlyFromTheDefaults) {
  TempFolder folder;
  ASSERT_TRUE(std::filesystem::create_directory(folder / "Quenlor.ini"));
  // Nothing to read (no file, or no file name at all): defaults, no beep.
  for (const std::string& path : {folder / "missing.ini", std::string()}) {
    FakeHost host;
    const FakeHost before = host;
    // The tags start empty, so the check of TableTag shows that they are filled on the quiet path
    // too.
    ReadResult r{false, "/docs/", "/docs/", {}};
    r.found = ReadSettings(path, "/docs/", host, r.txt, r.html, r.tags, MissingSettings::Quiet);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(host.beeps, 0) << path;
    EXPECT_TRUE(host.warnings.empty()) << path;
    EXPECT_EQ(host.edits, before.edits);
    EXPECT_EQ(r.txt, "/docs/");
    EXPECT_EQ(r.tags.TableTag, "<TABLE Border=1>");
  }
  // A file that is there but cannot be read is still named.
  FakeHost host;
  ReadResult r{false, "/docs/", "/docs/", {}};
  ReadSettings(folder / "Quenlor.ini", "/docs/", host, r.txt, r.html, r.tags, MissingSettings::Quiet);
  EXPECT_EQ(host.beeps, 1);
  ASSERT_EQ(host.warnings.size(), 1u);
  EXPECT_NE(host.warnings[0].find("it is a folder"), std::string::npos) << host.warnings[0];
}

// One file with well formed and useless values side by side. Numbers may be hexadecimal: 0x20
// gives a left of 32 and 0x1F4 a height of 500. Blanks around a value are dropped. TR= is a stored
// empty tag, while TD, which is absent, keeps its default.
TEST(ReadSettings, AppliesEveryStoredValue) {
  FakeHost host;
  ReadResult r = ReadFile(
      "[HTML]\r\n"
      "TABLE=  <TABLE Border=3 class=\"t\">  \r\n"
      "th=<TH bgcolor=red>\r\n"
      "TR=\r\n"
      "[Window]\r\n"
      "Remember=1\r\n"
      "Left=0x20\r\n"
      "Top=40\r\n"
      "Width=700\r\n"
      "Height=0x1F4\r\n"
      "[Path]\r\n"
      "Remember TXT=1\r\n"
      "Remember HTML=1\r\n"
      "TXT=/no/such/txt/\r\n"
      "HTML=/no/such/html/\r\n"
      "[Columns]\r\n"
      "Remember=1\r\n"
      "Tr0=150\r\n"
      "Tr1=0\r\n"
      "Tr2=-5\r\n"
      "Tr10=0xA0\r\n"
      "Tr11=99\r\n"
      "Al5=64\r\n"
      "Ar3=junk\r\n"
      "ge0=33\r\n",
      host);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(host.beeps, 0);
  EXPECT_TRUE(host.warnings.empty());
  EXPECT_EQ(host.edits,
            (std::array<std::string, 4>{"<TABLE Border=3 class=\"t\">", "<TH bgcolor=red>", "", "<TD>"}));
  EXPECT_EQ(r.tags.TableTag, "<TABLE Border=3 class=\"t\">");
  EXPECT_EQ(r.tags.HeaderCellTag, "<TH bgcolor=red>");
  EXPECT_EQ(r.tags.RowTag, "");
  EXPECT_EQ(r.tags.CellTag, "<TD>");
  EXPECT_EQ((std::array{host.left, host.top, host.width, host.height}), (std::array{32, 40, 700, 500}));
  // Only a positive number for an existing column counts. Tr1=0 and Tr2=-5 leave 101 and 102,
  // Tr10=0xA0 gives 160, and Tr11 lies past the last of the 11 columns.
  EXPECT_EQ(host.widths[Page::Tracks], (Widths{150, 101, 102, 103, 104, 105, 106, 107, 108, 109, 160}));
  EXPECT_EQ(host.widths[Page::Albums], (Widths{200, 201, 202, 203, 204, 64}));
  // Ar3=junk is no number, so column 3 keeps 303.
  EXPECT_EQ(host.widths[Page::Artists], (Widths{300, 301, 302, 303, 304, 305}));
  EXPECT_EQ(host.widths[Page::Genres], (Widths{33, 401, 402, 403, 404, 405}));
  // Neither folder has to exist: the stored text is taken as it stands.
  EXPECT_EQ(r.txt, "/no/such/txt/");
  EXPECT_EQ(r.html, "/no/such/html/");
}

// Left and top are judged separately, so a bad one becomes 0 while the other stays. At least 80
// pixels of the width must remain visible: -432 + 512 = 80 is kept, -433 leaves 79 and becomes 0.
// The width in force is the one that counts: -310 + 380 = 70 is too little. A stored -9999 or a
// text that is no number counts as absent, so the window keeps the value it had.
TEST(ReadSettings, WindowBoundsAndKeepingTheWindowOnTheScreen) {
  struct Case {
    const char* window;
    int initialTop;
    std::array<int, 4> expected;  // left, top, width, height
  } cases[] = {
      {"", 50, {100, 50, 512, 482}},
      {"Left=-9999\nTop=10\nWidth=-9999\nHeight=300\n", 50, {100, 10, 512, 300}},
      {"Left=10\nTop=-5\n", 50, {10, 0, 512, 482}},
      {"Top=719\n", 50, {100, 0, 512, 482}},  // more than 768 - 50
      {"Top=718\n", 50, {100, 718, 512, 482}},
      {"Left=975\n", 50, {0, 50, 512, 482}},  // more than 1024 - 50
      {"Left=974\n", 50, {974, 50, 512, 482}},
      {"Left=-100\nWidth=600\n", 50, {-100, 50, 600, 482}},
      {"Left=-432\n", 50, {-432, 50, 512, 482}},          // 80 pixels visible
      {"Left=-433\n", 50, {0, 50, 512, 482}},             // 79
      {"Left=-310\nWidth=100\n", 50, {0, 50, 380, 482}},  // the minimum width counts
      {"Height=150\n", 50, {100, 50, 512, 200}},
      {"Width=abc\nHeight=\nTop=1.5\n", 50, {100, 50, 512, 482}},
      {"Remember=0\nLeft=10\nTop=10\nWidth=400\n", 50, {100, 50, 512, 482}},
      {"Remember=0\nTop=10\n", 760, {100, 0, 512, 482}},  // tested also when nothing was read
      {"Remember=junk\nLeft=10\n", 50, {10, 50, 512, 482}},
      // Edge plus size past the int range: judged in 64 bits, not wrapped.
      {"Left=100\nWidth=2147483647\n", 50, {100, 50, 2147483647, 482}},
      {"Left=974\nWidth=2147483647\nTop=718\nHeight=2147483647\n", 50, {974, 718, 2147483647, 2147483647}},
      {"Left=-2147483648\nWidth=2147483647\n", 50, {0, 50, 2147483647, 482}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    FakeHost host;
    // The starting top decides one row: Remember=0 keeps the file's Top=10 out, and the 760
    // already there is over 718, so it becomes 0.
    host.top = c.initialTop;
    ReadFile(std::string("[Window]\n") + c.window, host);
    // In the last row the right edge is -2147483648 + 2147483647 = -1, so nothing would be visible
    // and left becomes 0, while the huge width stays.
    EXPECT_EQ((std::array{host.left, host.top, host.width, host.height}), c.expected);
  }
}

TEST(ReadSettings, ColumnWidthsOnlyWhenRemembered) {
  FakeHost host;
  // Never read into, this host supplies the expected widths.
  FakeHost design;
  ReadFile("[Columns]\nRemember=0\nTr0=150\nAl0=150\nAr0=150\nGe0=150\n", host);
  EXPECT_EQ(host.widths, design.widths);
  // Index 1 is Col, the box that Remember under [Columns] sets.
  EXPECT_FALSE(host.checks[1]);
}

// The earlier folders differ from /prog/, so the outcomes can be told apart: the stored folder,
// the earlier one when the box is off, and the program folder when the box is on but the key is
// absent. HTML= with nothing behind it counts as stored and gives an empty folder. Blanks inside a
// name stay, those around it go.
TEST(ReadSettings, FoldersByTheirBoxes) {
  struct Case {
    const char* path;
    const char *txt, *html;
  } cases[] = {
      {"TXT=/t/\nHTML=/h/\n", "/t/", "/h/"},
      {"Remember TXT=0\nTXT=/t/\nHTML=/h/\n", "/earlier-txt/", "/h/"},
      {"Remember HTML=0\nTXT=/t/\nHTML=/h/\n", "/t/", "/earlier-html/"},
      {"", "/prog/", "/prog/"},  // ticked but absent: ProgramFolder
      {"TXT=  relative dir \t\nHTML=\n", "relative dir", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FakeHost host;
    ReadResult r = ReadFile(std::string("[Path]\n") + c.path, host, "/earlier-txt/", "/earlier-html/");
    EXPECT_EQ(r.txt, c.txt);
    EXPECT_EQ(r.html, c.html);
  }
}

// Only a number equal to zero unticks a box, 0x0 included. An absent key, a text such as "no" and
// any other number tried here, such as 2, leave it ticked.
TEST(ReadSettings, RememberBoxesDefaultToTicked) {
  struct Case {
    const char* file;
    Checks expected;  // Pos, Col, HtmlPath, TxtPath
  } cases[] = {
      {"", {true, true, true, true}},
      {"[Window]\nRemember=0\n", {false, true, true, true}},
      {"[columns]\nremember=0x0\n", {true, false, true, true}},
      {"[Path]\nRemember HTML=0\n", {true, true, false, true}},
      {"[Path]\nRemember TXT=0\n", {true, true, true, false}},
      {"[Path]\nRemember TXT=no\nRemember HTML=2\n", {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    FakeHost host;
    // Starting from unticked boxes shows that the read ticks them itself and does not just leave
    // them alone.
    host.checks = {false, false, false, false};
    ReadFile(c.file, host);
    EXPECT_EQ(host.checks, c.expected);
    // SaveChecks must return the boxes in the same order as Checks.
    EXPECT_EQ(SaveChecks(host), c.expected);
  }
}

// Fixes the bytes of a file made from nothing: \r\n line ends, a blank line between sections and
// the order of the keys. There is no [HTML] section, because that one belongs to WriteHtmlSection.
TEST(WriteSettingsAtEnd, NewFileBytes) {
  TempFolder folder;
  FakeHost host;
  // The third box is HtmlPath. Unticking it gives Remember HTML=0, but the HTML folder is written
  // all the same.
  host.checks = {true, true, false, true};
  host.left = 12, host.top = -3, host.width = 640, host.height = 480;
  // The zero is written as it is. It does no harm to the next run, since the read skips widths
  // that are not positive.
  host.widths[Page::Tracks][4] = 0;  // dragged to nothing
  ASSERT_OK(WriteSettingsAtEnd(folder / "Quenlor.ini", host, "/t x/", "/h/"));
  EXPECT_EQ(ReadBytes(folder / "Quenlor.ini"),
            "[Window]\r\nRemember=1\r\nLeft=12\r\nTop=-3\r\nWidth=640\r\nHeight=480\r\n"
            "\r\n[Path]\r\nRemember TXT=1\r\nRemember HTML=0\r\nTXT=/t x/\r\nHTML=/h/\r\n"
            "\r\n[Columns]\r\nRemember=1\r\n"
            "Tr0=100\r\nTr1=101\r\nTr2=102\r\nTr3=103\r\nTr4=0\r\nTr5=105\r\nTr6=106\r\nTr7=107\r\n"
            "Tr8=108\r\nTr9=109\r\nTr10=110\r\n"
            "Al0=200\r\nAl1=201\r\nAl2=202\r\nAl3=203\r\nAl4=204\r\nAl5=205\r\n"
            "Ar0=300\r\nAr1=301\r\nAr2=302\r\nAr3=303\r\nAr4=304\r\nAr5=305\r\n"
            "Ge0=400\r\nGe1=401\r\nGe2=402\r\nGe3=403\r\nGe4=404\r\nGe5=405\r\n");
}

// A key that exists is changed where it stands and keeps its spelling, as left=12 shows. Missing
// keys go to the end of their section in the order they are written, and the missing [Path] goes
// to the end of the file. Extra=keep, the [HTML] section and the file's \n line ends stay.
TEST(WriteSettingsAtEnd, UpdatesAnExistingFileInPlace) {
  TempFolder folder;
  WriteBytes(folder / "Quenlor.ini",
             "[HTML]\nTABLE=<TABLE Border=5>\n\n[Window]\nleft=1\nExtra=keep\n\n[Columns]\nTr0=1\n");
  // Two track columns and one on each other page keep the expected text down to five widths.
  FakeHost host(2, 1);
  host.checks = {true, true, false, true};
  host.left = 12, host.top = -3, host.width = 640, host.height = 480;
  ASSERT_OK(WriteSettingsAtEnd(folder / "Quenlor.ini", host, "/t x/", "/h/"));
  EXPECT_EQ(ReadBytes(folder / "Quenlor.ini"),
            "[HTML]\nTABLE=<TABLE Border=5>\n"
            "\n[Window]\nleft=12\nExtra=keep\nRemember=1\nTop=-3\nWidth=640\nHeight=480\n"
            "\n[Columns]\nTr0=100\nRemember=1\nTr1=101\nAl0=200\nAr0=300\nGe0=400\n"
            "\n[Path]\nRemember TXT=1\nRemember HTML=0\nTXT=/t x/\nHTML=/h/\n");
}

// Both writers hand a failure back in their Status, with the path and the reason in the message.
TEST(WriteSettingsAtEnd, AnUnwritableFileIsReportedAndKept) {
  TempFolder folder;
  ASSERT_TRUE(std::filesystem::create_directory(folder / "Quenlor.ini"));
  FakeHost host;
  Status status = WriteSettingsAtEnd(folder / "Quenlor.ini", host, "/t/", "/h/");
  EXPECT_EQ(status.Message(), "Cannot write \"" + (folder / "Quenlor.ini") + "\": it is a folder");
  // The folder sub does not exist, and the writer does not create it, so the reason is the
  // system's text for ENOENT.
  status = WriteHtmlSection(folder / "sub/Quenlor.ini", HtmlTags{});
  EXPECT_EQ(status.Message(),
            "Cannot write \"" + (folder / "sub/Quenlor.ini") + "\": " + std::strerror(ENOENT));
  // Only the folder made at the start may be there: a failed write leaves neither a partial file
  // nor a new sub folder.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"Quenlor.ini"});
}

// The shared file serves as a starting text when the user's file is missing and is never written
// itself. The steps build on each other: removing the user's file in between makes the next write
// a first one again.
TEST(WriteSettingsAtEnd, AUsersFirstFileStartsFromTheSharedSettings) {
  TempFolder folder;
  const std::string shared = folder / "etc/Quenlor.ini", user = folder / "user/Quenlor.ini";
  std::filesystem::create_directories(folder / "user");
  std::filesystem::create_directories(folder / "etc");
  WriteBytes(shared, "[HTML]\nTABLE=<TABLE class=site>\nTD=<TD class=c>\n\n[Window]\nRemember=0\n");
  const std::string sharedBefore = ReadBytes(shared);
  FakeHost host(1, 1);
  // Pos is off, so the end of a run writes Remember=0 under [Window], the value the shared file
  // has too.
  host.checks = {false, true, true, true};

  // OK on the settings page first: the user's file takes the shared entries
  // the page does not write, and the four tags of the page.
  ASSERT_OK(WriteHtmlSection(user, {"<TABLE class=site>", "<TH>", "<TR>", "<TD class=mine>"}, shared));
  // TABLE and TD keep their places from the shared file, and TH and TR, absent there, follow them.
  // The [Window] section can only come from the shared file, since this call writes nothing but
  // tags.
  EXPECT_EQ(
      ReadBytes(user),
      "[HTML]\nTABLE=<TABLE class=site>\nTD=<TD class=mine>\nTH=<TH>\nTR=<TR>\n\n[Window]\nRemember=0\n");
  // From then on the user's own file is the one updated.
  ASSERT_OK(WriteSettingsAtEnd(user, host, "/t/", "/h/", shared));
  const std::string written = ReadBytes(user);
  // The shared file was passed again, but TD is still the user's own: an existing file is not
  // started afresh.
  EXPECT_TRUE(written.starts_with("[HTML]\nTABLE=<TABLE class=site>\nTD=<TD class=mine>\n")) << written;
  EXPECT_NE(written.find("[Path]\nRemember TXT=1\n"), std::string::npos) << written;
  EXPECT_EQ(ReadBytes(shared), sharedBefore);

  // The end of a run without OK: the shared HTML section is carried over.
  std::filesystem::remove(user);
  ASSERT_OK(WriteSettingsAtEnd(user, host, "/t/", "/h/", shared));
  EXPECT_TRUE(
      ReadBytes(user).starts_with("[HTML]\nTABLE=<TABLE class=site>\nTD=<TD class=c>\n\n[Window]\n"
                                  "Remember=0\nLeft="))
      << ReadBytes(user);
  EXPECT_EQ(ReadBytes(shared), sharedBefore);

  // A missing shared file changes nothing.
  std::filesystem::remove(user);
  ASSERT_OK(WriteSettingsAtEnd(user, host, "/t/", "/h/", folder / "nowhere.ini"));
  // The \r\n line ends show a file begun from nothing; one begun from the shared text would have
  // kept its \n.
  EXPECT_TRUE(ReadBytes(user).starts_with("[Window]\r\nRemember=0\r\n")) << ReadBytes(user);
}

// The state of one host goes through the file into a second one that starts at the design values,
// so whatever differs from them there was read back.
TEST(Settings, TwoRunsRoundTrip) {
  TempFolder folder;
  const std::string ini = folder / "Quenlor.ini";

  FakeHost first;
  first.checks = {true, true, true, false};
  // -200 + 700 leaves 500 pixels visible, so the second run does not move the window to 0.
  first.left = -200, first.top = 30, first.width = 700, first.height = 0x1F4;
  first.widths[Page::Tracks][0] = 0;
  first.widths[Page::Genres][5] = 7;
  ASSERT_OK(WriteSettingsAtEnd(ini, first, "/txt/", "/html/"));
  ASSERT_OK(WriteHtmlSection(ini, {" <TABLE Border=2> ", "<TH>", "<TR>", "\t<TD>"}));
  // [HTML] is new here and lands behind the sections of the first write. The blanks around the
  // tags are stored as given; it is the read that drops them, as the second host shows.
  EXPECT_NE(ReadBytes(ini).find(
                "\r\n\r\n[HTML]\r\nTABLE= <TABLE Border=2> \r\nTH=<TH>\r\nTR=<TR>\r\nTD=\t<TD>\r\n"),
            std::string::npos);

  FakeHost second;
  ReadResult r = Read(folder, second, "/prog/", "/prog/");
  EXPECT_TRUE(r.found);
  EXPECT_EQ(second.checks, first.checks);
  EXPECT_EQ((std::array{second.left, second.top, second.width, second.height}),
            (std::array{-200, 30, 700, 500}));
  Widths tracks = first.widths[Page::Tracks];
  tracks[0] = 100;  // stored as 0: back at its design width
  EXPECT_EQ(second.widths[Page::Tracks], tracks);
  EXPECT_EQ(second.widths[Page::Genres], first.widths[Page::Genres]);
  EXPECT_EQ(r.txt, "/prog/");  // its box was unticked
  EXPECT_EQ(r.html, "/html/");
  EXPECT_EQ(second.edits, (std::array<std::string, 4>{"<TABLE Border=2>", "<TH>", "<TR>", "<TD>"}));
  EXPECT_EQ(r.tags.TableTag, "<TABLE Border=2>");
  EXPECT_EQ(r.tags.CellTag, "<TD>");
}

// FillEdits and TagsFromEdits are each other's reverse. Four different letters make a swap of two
// tags visible.
TEST(Settings, PageHelpers) {
  FakeHost host;
  FillEdits(host, {"a", "b", "c", "d"});
  EXPECT_EQ(host.edits, (std::array<std::string, 4>{"a", "b", "c", "d"}));
  HtmlTags tags = TagsFromEdits(host);
  EXPECT_EQ((std::array{tags.TableTag, tags.HeaderCellTag, tags.RowTag, tags.CellTag}),
            (std::array<std::string, 4>{"a", "b", "c", "d"}));

  // The order matters: ApplyDefaultSettings ticks all four boxes, so their state has to be saved
  // before it for RestoreChecks to bring it back.
  host.checks = {false, true, true, false};
  SavedChecks saved = SaveChecks(host);
  ApplyDefaultSettings(host);
  EXPECT_EQ(host.checks, (Checks{true, true, true, true}));
  EXPECT_EQ(host.edits, (std::array<std::string, 4>{"<TABLE Border=1>", "<TH>", "<TR>", "<TD>"}));
  RestoreChecks(host, saved);
  EXPECT_EQ(host.checks, (Checks{false, true, true, false}));
}

// The exporter's --settings and the window read the same four keys with the
// same defaults.
TEST(Settings, HtmlTagsOfAProfile) {
  struct Case {
    const char* file;
    std::array<std::string, 4> tags;  // TABLE, TH, TR, TD
  } cases[] = {
      {"", {"<TABLE Border=1>", "<TH>", "<TR>", "<TD>"}},
      {"[Window]\r\nTD=<td>\r\n", {"<TABLE Border=1>", "<TH>", "<TR>", "<TD>"}},  // another section
      {"[html]\r\ntd=<td x>\r\nTh = <th> \r\n", {"<TABLE Border=1>", "<th>", "<TR>", "<td x>"}},
      {"[HTML]\nTABLE=\nTR=<tr>\nTH=\nTD=<<\n", {"", "", "<tr>", "<<"}},  // empty values stay empty
  };
  for (const Case& c : cases) {
    ProfileFile file;
    // ReadHtmlTags needs only a parsed profile, with no host and no file on disk. An absent key
    // gives its default, while an empty value remains an empty tag.
    file.Parse(std::string_view(c.file));
    const HtmlTags tags = ReadHtmlTags(file);
    EXPECT_EQ((std::array{tags.TableTag, tags.HeaderCellTag, tags.RowTag, tags.CellTag}), c.tags) << c.file;
  }
}

}  // namespace
}  // namespace quenlor::testing

namespace quenlor::testing {
namespace {

// The recent files' section stands after the settings' own sections: a file
// written with the list has, before that section, exactly the bytes of the
// same file written without it, also when the settings page's OK adds its
// section afterwards. A file without the list is not touched by it.
TEST(RecentFilesInSettings, TheSettingsSectionsAreByteEqualWithAndWithoutTheList) {
  const std::vector<std::string> recent{"/music/a.njb", "/music/b.njb"};
  // The empty start means no file at all, so the first write creates one with \r\n line ends. The
  // other start is an existing file with \n, whose [HTML] section is updated in place later on.
  for (const char* start : {"", "[HTML]\nTABLE=<TABLE Border=5>\n\n[Window]\nleft=1\nExtra=keep\n"}) {
    SCOPED_TRACE(start);
    TempFolder with, without;
    const std::string withFile = with / "Quenlor.ini", withoutFile = without / "Quenlor.ini";
    if (*start) {
      WriteBytes(withFile, start);
      WriteBytes(withoutFile, start);
    }
    FakeHost host;
    // The list is the last argument, by pointer, and {} fills the place of the shared file. A call
    // that leaves the list out does not touch the one in the file.
    ASSERT_OK(WriteSettingsAtEnd(withFile, host, "/t/", "/h/", {}, &recent));
    ASSERT_OK(WriteSettingsAtEnd(withoutFile, host, "/t/", "/h/"));
    const std::string plain = ReadBytes(withoutFile);
    // In the file's own line ends.
    const std::string expectedTail = *start ? "\n[Recent]\nFile1=/music/a.njb\nFile2=/music/b.njb\n"
                                            : "\r\n[Recent]\r\nFile1=/music/a.njb\r\nFile2=/music/b.njb\r\n";
    // The tail begins with the line end that makes the blank line before [Recent].
    EXPECT_EQ(ReadBytes(withFile), plain + expectedTail);

    const HtmlTags tags{"<TABLE>", "<TH x>", "<TR>", "<TD>"};
    // With the empty start, [HTML] is a new section at this point, and the list has to move behind
    // it to stay last.
    ASSERT_OK(WriteHtmlSection(withFile, tags, {}, &recent));
    ASSERT_OK(WriteHtmlSection(withoutFile, tags));
    EXPECT_EQ(ReadBytes(withFile), ReadBytes(withoutFile) + expectedTail);

    // A later run that writes the settings without touching the list keeps
    // it, and the settings read the same either way.
    ASSERT_OK(WriteSettingsAtEnd(withFile, host, "/t/", "/h/"));
    ASSERT_OK(WriteSettingsAtEnd(withoutFile, host, "/t/", "/h/"));
    EXPECT_EQ(ReadBytes(withFile), ReadBytes(withoutFile) + expectedTail);
    // Both hosts start with the same design values and both pairs of folders with /p/, so a
    // difference after the reads could come only from the files.
    FakeHost readWith, readWithout;
    std::string txtA = "/p/", htmlA = "/p/", txtB = "/p/", htmlB = "/p/";
    HtmlTags tagsA, tagsB;
    ReadSettings(withFile, "/p/", readWith, txtA, htmlA, tagsA);
    ReadSettings(withoutFile, "/p/", readWithout, txtB, htmlB, tagsB);
    EXPECT_EQ(readWith.widths, readWithout.widths);
    EXPECT_EQ(std::tie(txtA, htmlA, tagsA.HeaderCellTag), std::tie(txtB, htmlB, tagsB.HeaderCellTag));
  }
}

}  // namespace
}  // namespace quenlor::testing
