/*
 * Checks, byte for byte, the files that WriteExport produces as text, HTML, CSV and JSON, and the
 * table that describes these formats. A test fills a table through AddRow, passes it with a Page,
 * which selects the title and column headings, and a writer function to WriteExport, then reads
 * the result back from a temporary folder. Progress arrives through a callback that collects the
 * reported percentages. Further tests make exports fail and look at the returned Status and at
 * what is left on disk, and others export chosen rows in a chosen order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/TrackTable.h"
#include "export/DataWriters.h"
#include "export/ExportFormats.h"
#include "export/Writers.h"
#include "support/Files.h"
#include "support/TempFolder.h"
#include "views/Summaries.h"
#ifndef _WIN32
#include "support/PosixFiles.h"
#endif

namespace quenlor::testing {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so each one starts with its own folder and
// file names can repeat between tests. Within one test, writing to the same name again replaces
// the earlier export.
class Writers : public ::testing::Test {
 protected:
  // Also used to form paths that must fail: a name in a folder that does not exist, or an empty
  // name, which leads to the folder itself.
  std::string PathOf(const std::string& name) const { return dir_.File(name); }

  TempFolder dir_;
};

// Takes the row by value so that a call can list literals and strings together in braces. The
// views need to last just for the call: some tests pass temporary strings that are gone before the
// table is written.
void AddRow(TextTable& table, std::vector<std::string_view> texts) {
  table.AppendRow(texts);
}

// Between them the rows hold angle brackets in both orders, an ampersand, quotes, an empty cell
// and a tab inside a cell. The lengths in column 4 must stay different from one another, because
// the row-list test recognises a row in the output by that text.
SummaryTable GenreRows() {
  SummaryTable table;
  AddRow(table, {"Rock", "<Various>", "Live <at> <script>", "12", "1 d.00:00:05", "4096"});
  AddRow(table, {"R&B", "Sam \"S\" & Dave", "", "1", "(none)", "0"});
  AddRow(table, {"Jazz", "a\tb", "x>y<z", "2", "00:07:00", "7"});
  return table;
}

// The first '<' becomes '[' and the first '>' becomes ']', independently of each other, so "x>y<z"
// turns into "x]y[z". HtmlCellText then escapes what is left: "<<>>" becomes "[<]>" and then
// "[&lt;]&gt;". Ampersands are escaped even in text that looks escaped already, while quotes and
// bytes above 127 pass unchanged.
TEST(ReplaceAngleBrackets, OnlyTheFirstOfEachKind) {
  struct Case {
    std::string text, replaced, cell;
  } cases[] = {
      {"", "", ""},
      {"plain", "plain", "plain"},
      {"<Unknown>", "[Unknown]", "[Unknown]"},
      {"<Various>", "[Various]", "[Various]"},
      {"a<b", "a[b", "a[b"},
      {"a>b", "a]b", "a]b"},
      {"x>y<z", "x]y[z", "x]y[z"},
      {"<a> <b>", "[a] <b>", "[a] &lt;b&gt;"},
      {"Live <at> <script>", "Live [at] <script>", "Live [at] &lt;script&gt;"},
      {"<<>>", "[<]>", "[&lt;]&gt;"},
      {"R&B", "R&B", "R&amp;B"},
      {"&lt;", "&lt;", "&amp;lt;"},
      {"\"quoted\" 'x'", "\"quoted\" 'x'", "\"quoted\" 'x'"},
      {"caf\xE9", "caf\xE9", "caf\xE9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceAngleBrackets(c.text), c.replaced) << c.text;
    EXPECT_EQ(HtmlCellText(c.text), c.cell) << c.text;
  }
}

// The text format escapes nothing. The tab inside "a\tb" looks just like a column break, and the
// empty album of the second row shows as two tabs in a row.
TEST_F(Writers, TextFileOfASummaryTable) {
  const std::string path = PathOf("genres.txt");
  std::vector<int> progress;
  ASSERT_TRUE(
      WriteExport(path, WriteText, {GenreRows(), Page::Genres}, {}, [&](int p) { progress.push_back(p); }));
  EXPECT_EQ(ReadBytes(path),
            "Genre\tArtist\tAlbum\tTracks\tLength\tFilesize [kB]\r\n"
            "Rock\t<Various>\tLive <at> <script>\t12\t1 d.00:00:05\t4096\r\n"
            "R&B\tSam \"S\" & Dave\t\t1\t(none)\t0\r\n"
            "Jazz\ta\tb\tx>y<z\t2\t00:07:00\t7\r\n");
  // The percentage is that of the rows before the current one: 0, 1 and 2 of 3 give 0, 33 and 66.
  // The value 100 is not reported.
  EXPECT_EQ(progress, (std::vector<int>{0, 33, 66}));
}

// The heading "Bitrate [kb/s] " ends in a space, which belongs to the expected bytes here and in
// the other track exports.
TEST_F(Writers, TextFileOfTheTrackTable) {
  TrackTable tracks;
  AddRow(tracks, {"(none)", "T", "A", "G", "(none)", "00:03:00", "2", "mp3", "0", "(none)", "<Unknown>"});
  const std::string path = PathOf("tracks.txt");
  ASSERT_TRUE(WriteExport(path, WriteText, {tracks, Page::Tracks}));
  EXPECT_EQ(
      ReadBytes(path),
      "Album\tTitle\tArtist\tGenre\tTrack\tLength\tFilesize [kB]\tCodec\tBitrate [kb/s] \tYear\tFilename\r\n"
      "(none)\tT\tA\tG\t(none)\t00:03:00\t2\tmp3\t0\t(none)\t<Unknown>\r\n");
}

TEST_F(Writers, TableWithoutRowsAndReplacingAnOldFile) {
  const std::string path = PathOf("empty.txt");
  {
    // The old file is far longer than the new one, so bytes left over from it would show up after
    // the heading. The inner scope closes the stream before the export starts.
    std::ofstream old(path, std::ios::binary);
    old << std::string(5000, 'x');
  }
  std::vector<int> progress;
  ASSERT_TRUE(WriteExport(path, WriteText, {SummaryTable{}, Page::Albums}, {},
                          [&](int p) { progress.push_back(p); }));
  EXPECT_EQ(ReadBytes(path), "Album\tArtist\tGenre\tTracks\tLength\tFilesize [kB]\r\n");
  // Without rows the callback is not called at all, not even with 0.
  EXPECT_TRUE(progress.empty());

  // Replaces the text export just written under the same name. An empty table still gives a
  // complete page with its heading row.
  ASSERT_TRUE(WriteExport(path, WriteHtml, {SummaryTable{}, Page::Albums}));
  EXPECT_EQ(ReadBytes(path),
            "<html><head><meta charset=\"windows-1252\"><TITLE>Content of NJB  -  Albums</TITLE></head>\r\n"
            "<body>\r\n"
            "<TABLE Border=1>\r\n"
            "<TR><TH>Album</th><TH>Artist</th><TH>Genre</th><TH>Tracks</th><TH>Length</th>"
            "<TH>Filesize [kB]</th></tr>\r\n"
            "</table>\r\n"
            "</body></html>\r\n");
}

// Brackets are replaced cell by cell, not once per row: in the first row both the artist and the
// album get square ones. The opening tags come from the options, while the closing tags are fixed
// in lower case.
TEST_F(Writers, HtmlFileWithDefaultTags) {
  const std::string path = PathOf("genres.htm");
  std::vector<int> progress;
  ASSERT_TRUE(
      WriteExport(path, WriteHtml, {GenreRows(), Page::Genres}, {}, [&](int p) { progress.push_back(p); }));
  EXPECT_EQ(
      ReadBytes(path),
      "<html><head><meta charset=\"windows-1252\"><TITLE>Content of NJB  -  Genres</TITLE></head>\r\n"
      "<body>\r\n"
      "<TABLE Border=1>\r\n"
      "<TR><TH>Genre</th><TH>Artist</th><TH>Album</th><TH>Tracks</th><TH>Length</th>"
      "<TH>Filesize [kB]</th></tr>\r\n"
      "<TR><TD>Rock</td><TD>[Various]</td><TD>Live [at] &lt;script&gt;</td><TD>12</td>"
      "<TD>1 d.00:00:05</td><TD>4096</td></tr>\r\n"
      "<TR><TD>R&amp;B</td><TD>Sam \"S\" &amp; Dave</td><TD></td><TD>1</td><TD>(none)</td><TD>0</td></tr>\r\n"
      "<TR><TD>Jazz</td><TD>a\tb</td><TD>x]y[z</td><TD>2</td><TD>00:07:00</td><TD>7</td></tr>\r\n"
      "</table>\r\n"
      "</body></html>\r\n");
  EXPECT_EQ(progress, (std::vector<int>{0, 33, 66}));
}

// The opening tags are copied without a check or a repair, so an unfinished "<TABLE" goes out as
// it is, and an empty tag leaves nothing in its place while the closing tags remain.
TEST_F(Writers, HtmlTagsAreWrittenAsTheyStand) {
  SummaryTable table;
  AddRow(table, {"K", "a", "b", "1", "00:00:01", "2"});
  struct Case {
    HtmlTags tags;
    // The header member is the row tag plus the first header cell tag; the row member is the row
    // tag, the first cell tag and the first cell, "K</td>".
    std::string table, header, row;
  } cases[] = {
      {{"", "<TH>", "<TR>", "<TD>"}, "", "<TR><TH>", "<TR><TD>K</td>"},  // empty TableTag: empty third line
      {{"<TABLE Border=1>", "<TH>", "", "<TD>"}, "<TABLE Border=1>", "<TH>", "<TD>K</td>"},
      {{"<table>", "<TD>", "<tr>", "<td class=x>"}, "<table>", "<tr><TD>", "<tr><td class=x>K</td>"},
      {{"<TABLE", "", "<TR", "<<"}, "<TABLE", "<TR", "<TR<<K</td>"},
  };
  for (const Case& c : cases) {
    const std::string path = PathOf("tags.htm");
    ASSERT_TRUE(WriteExport(path, WriteHtml, {table, Page::Artists}, {c.tags}));
    // Short names for the two tags that are repeated before the remaining cells in the expected
    // text below.
    const std::string& h = c.tags.HeaderCellTag;
    const std::string& d = c.tags.CellTag;
    EXPECT_EQ(ReadBytes(path),
              "<html><head><meta charset=\"windows-1252\"><TITLE>Content of NJB  -  "
              "Artists</TITLE></head>\r\n<body>\r\n" +
                  c.table + "\r\n" + c.header + "Artist</th>" + h + "Album</th>" + h + "Genre</th>" + h +
                  "Tracks</th>" + h + "Length</th>" + h + "Filesize [kB]</th></tr>\r\n" + c.row + d +
                  "a</td>" + d + "b</td>" + d + "1</td>" + d + "00:00:01</td>" + d +
                  "2</td></tr>\r\n</table>\r\n</body></html>\r\n")
        << c.tags.TableTag << c.tags.HeaderCellTag << c.tags.RowTag << c.tags.CellTag;
  }
}

// HtmlTitleLine gives the line without the charset, and HtmlFirstLine is the one that carries it.
// The exported pages above begin with the latter.
TEST(HtmlTitleLine, EachPage) {
  EXPECT_EQ(HtmlTitleLine(Page::Tracks), "<html><head><TITLE>Content of NJB  -  All tracks</TITLE></head>");
  EXPECT_EQ(HtmlTitleLine(Page::Albums), "<html><head><TITLE>Content of NJB  -  Albums</TITLE></head>");
  EXPECT_EQ(HtmlTitleLine(Page::Artists), "<html><head><TITLE>Content of NJB  -  Artists</TITLE></head>");
  EXPECT_EQ(HtmlTitleLine(Page::Genres), "<html><head><TITLE>Content of NJB  -  Genres</TITLE></head>");
  // The file's first line declares its encoding right after "<head>".
  for (Page page : {Page::Tracks, Page::Albums, Page::Artists, Page::Genres}) {
    const std::string title(HtmlTitleLine(page));
    // 12 is the length of "<html><head>", so the rest of the title line follows the inserted meta
    // tag unchanged.
    EXPECT_EQ(HtmlFirstLine(page), "<html><head><meta charset=\"windows-1252\">" + title.substr(12));
  }
}

TEST_F(Writers, LargeTableAndItsProgress) {
  // More than the writers gather before each write, in both formats.
  TrackTable tracks;
  // The expected text is built next to the table, row by row, so that a piece lost or repeated
  // where one write ends and the next begins shows up as a difference.
  std::string expectedText =
      "Album\tTitle\tArtist\tGenre\tTrack\tLength\tFilesize [kB]\tCodec\tBitrate [kb/s] \tYear\tFilename\r\n";
  std::string expectedRows;
  // The rows come to more than 2 MB of text, and 25600 is 100 times 256, so each percentage covers
  // exactly 256 rows.
  for (int i = 0; i < 25600; ++i) {
    // The title holds one pair of angle brackets and an ampersand. Text keeps them, while HTML
    // turns "<7> &" into "[7] &amp;".
    const std::string n = std::to_string(i), title = "Title <" + n + "> & more " + std::string(40, 'x');
    AddRow(tracks, {n, title, "Artist", "Rock", "1", "00:03:00", n, "mp3", "128", "1999", "f.mp3"});
    expectedText += n + "\t" + title + "\tArtist\tRock\t1\t00:03:00\t" + n + "\tmp3\t128\t1999\tf.mp3\r\n";
    expectedRows += "<TR><TD>" + n + "</td><TD>Title [" + n + "] &amp; more " + std::string(40, 'x') +
                    "</td><TD>Artist</td><TD>Rock</td><TD>1</td><TD>00:03:00</td><TD>" + n +
                    "</td><TD>mp3</td><TD>128</td><TD>1999</td><TD>f.mp3</td></tr>\r\n";
  }
  // 25600 rows: trunc(i / 256) runs through 0 to 99, each value reported once.
  std::vector<int> expectedProgress;
  // 100 values for 25600 rows: the callback runs when the percentage changes and not once per row.
  for (int p = 0; p < 100; ++p) expectedProgress.push_back(p);

  std::vector<int> progress;
  const std::string text = PathOf("big.txt"), html = PathOf("big.htm");
  ASSERT_TRUE(
      WriteExport(text, WriteText, {tracks, Page::Tracks}, {}, [&](int p) { progress.push_back(p); }));
  EXPECT_EQ(ReadBytes(text), expectedText);
  EXPECT_EQ(progress, expectedProgress);

  // Empties the list so that the HTML export is measured alone, against the same expected
  // percentages.
  progress.clear();
  ASSERT_TRUE(
      WriteExport(html, WriteHtml, {tracks, Page::Tracks}, {}, [&](int p) { progress.push_back(p); }));
  const std::string content = ReadBytes(html);
  const std::string head =
      "<html><head><meta charset=\"windows-1252\"><TITLE>Content of NJB  -  All "
      "tracks</TITLE></head>\r\n<body>\r\n<TABLE Border=1>\r\n"
      "<TR><TH>Album</th><TH>Title</th><TH>Artist</th><TH>Genre</th><TH>Track</th><TH>Length</th>"
      "<TH>Filesize [kB]</th><TH>Codec</th><TH>Bitrate [kb/s] </th><TH>Year</th><TH>Filename</th></tr>\r\n";
  EXPECT_EQ(content, head + expectedRows + "</table>\r\n</body></html>\r\n");
  EXPECT_EQ(progress, expectedProgress);
}

#ifndef _WIN32  // a file size limit (setrlimit) exists on POSIX systems only
// A failed export leaves the earlier file byte for byte and nothing beside
// it: a file size limit fails the writes as a full disk does.
TEST_F(Writers, AFailedExportLeavesTheEarlierFile) {
  // A text row takes at least 42 bytes with its tabs and line end, so 5000 rows come to over
  // 200000 bytes and must run into the limit of 32768 set below.
  TrackTable tracks;
  for (int i = 0; i < 5000; ++i)
    AddRow(tracks,
           {"Album", "Title " + std::to_string(i), "A", "G", "1", "00:00:01", "1", "mp3", "1", "1", "f"});
  const std::string earlier = "an earlier export\r\n";
  for (bool html : {false, true}) {
    SCOPED_TRACE(html ? "html" : "text");
    const std::string path = PathOf(html ? "NJB.htm" : "NJB.txt");
    // The stream is a temporary and closes at the end of this statement, so the earlier content is
    // on disk before the export begins.
    std::ofstream(path, std::ios::binary) << earlier;
    Status s;
    {
      // The scope keeps the limit to the export alone, away from the checks after it and the next
      // pass of the loop.
      FileSizeLimit limit(32 << 10);
      s = html ? WriteExport(path, WriteHtml, {tracks, Page::Tracks})
               : WriteExport(path, WriteText, {tracks, Page::Tracks});
    }
    // Reaching the size limit counts as lack of space in the code, while the message keeps the
    // system's own text for EFBIG.
    EXPECT_EQ(s.Code(), StatusCode::NoSpace);
    EXPECT_EQ(s.Message(), "Cannot write \"" + path + "\": " + std::strerror(EFBIG));
    EXPECT_EQ(ReadBytes(path), earlier);
    // The text pass leaves NJB.txt alone in the folder and the HTML pass adds NJB.htm. A partial
    // or temporary file left behind would raise the count.
    EXPECT_EQ(dir_.Names().size(), html ? 2u : 1u);
  }
}
#endif

TEST_F(Writers, FailuresNameTheFileAndTheReason) {
  SummaryTable table = GenreRows();
  // The parent folder does not exist, so the system's reason is ENOENT, and the message must hold
  // the complete path as well as that reason.
  const std::string missing = PathOf("no-such-folder/out.txt");
  const Status text = WriteExport(missing, WriteText, {table, Page::Genres});
  ASSERT_FALSE(text.IsOk());
  EXPECT_NE(text.Message().find(missing), std::string::npos) << text.Message();
  EXPECT_NE(text.Message().find(std::strerror(ENOENT)), std::string::npos) << text.Message();

  const Status html = WriteExport(PathOf(""), WriteHtml, {table, Page::Genres});  // a folder
  ASSERT_FALSE(html.IsOk());
  EXPECT_NE(html.Message().find(std::strerror(EISDIR)), std::string::npos) << html.Message();

  // Skipping ends the test here, after the two failures above have been checked. Opening /dev/full
  // succeeds and writing to it fails with ENOSPC, so this covers an error that comes after the
  // open.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fail a write";
  const Status full = WriteExport("/dev/full", WriteText, {table, Page::Genres});
  ASSERT_FALSE(full.IsOk());
  EXPECT_NE(full.Message().find("/dev/full"), std::string::npos) << full.Message();
  EXPECT_NE(full.Message().find(std::strerror(ENOSPC)), std::string::npos) << full.Message();
}

// A row list writes the listed rows in its order: the same bytes as the
// whole of a table that holds just those rows, in that order. Progress runs
// over the rows written.
TEST_F(Writers, EveryFormatWritesTheListedRowsInTheirOrder) {
  const SummaryTable genres = GenreRows();
  struct Case {
    const char* what;
    // No value and an empty list are different things: the first exports the whole table, the
    // second a table without rows.
    std::optional<std::vector<std::uint32_t>> rows;
    // Counted over the rows written, not over the table: two listed rows give 0 and 50, even if
    // both are the same row.
    std::vector<int> progress;
  } cases[] = {
      {"no list: every row", std::nullopt, {0, 33, 66}},
      {"every row, listed", std::vector<std::uint32_t>{0, 1, 2}, {0, 33, 66}},
      {"a subset", std::vector<std::uint32_t>{1}, {0}},
      {"reordered", std::vector<std::uint32_t>{2, 0, 1}, {0, 33, 66}},
      {"a subset reordered", std::vector<std::uint32_t>{2, 0}, {0, 50}},
      {"a row twice", std::vector<std::uint32_t>{1, 1}, {0, 50}},
      {"an empty list", std::vector<std::uint32_t>{}, {}},
  };
  ASSERT_EQ(ExportFormats().size(), 4u);
  // Each case runs through the same steps for each format: copy the listed rows into a table of
  // their own, export that in full, export the original with the row list, and compare the bytes.
  for (const ExportFormat& format : ExportFormats()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(format.name) + ", " + c.what);
      SummaryTable listed;
      std::vector<std::uint32_t> order(genres.RowCount());
      // Stands in for a missing list: the rows 0, 1, 2 in table order.
      for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
      for (std::uint32_t row : c.rows ? *c.rows : order) {
        std::vector<std::string_view> texts;
        for (int col = 0; col < genres.ColumnCount(); ++col) texts.push_back(genres.Text(row, col));
        listed.AppendRow(texts);
      }
      // Both exports share these options, so a difference between the two files can come just from
      // the row list.
      ExportOptions options;
      options.tags.CellTag = "<td class=c>";
      options.bom = true;
      const std::string expectedPath = PathOf("expected"), path = PathOf("listed");
      ASSERT_TRUE(WriteExport(expectedPath, format.writeTable, {listed, Page::Genres}, options));

      ExportTable source{genres, Page::Genres};
      // The span refers to the vector inside the case, which outlives the export. Without a list
      // the member stays unset.
      if (c.rows) source.rows = std::span<const std::uint32_t>(*c.rows);
      std::vector<int> progress;
      ASSERT_TRUE(
          WriteExport(path, format.writeTable, source, options, [&](int p) { progress.push_back(p); }));
      const std::string written = ReadBytes(path);
      EXPECT_EQ(written, ReadBytes(expectedPath));
      EXPECT_EQ(progress, c.progress);
      // The listed rows are there, and no other (each row's length is a text
      // no format changes and no other row holds).
      for (std::uint32_t row = 0; row < genres.RowCount(); ++row) {
        // Counting copes with a row listed twice, as in {1, 1}: one occurrence or more means that
        // its length must appear in the output.
        const bool listedRow = !c.rows || std::count(c.rows->begin(), c.rows->end(), row) > 0;
        const std::string key(genres.Text(row, 4));
        EXPECT_EQ(written.find(key) != std::string::npos, listedRow) << key;
      }
    }
  }
}

// The test before this one compares two outputs of the same writer, so a mistake made in both
// would pass there. Here the expected bytes are written out by hand.
TEST_F(Writers, RowListsByHand) {
  const SummaryTable genres = GenreRows();
  const std::vector<std::uint32_t> jazzThenRock{2, 0}, none;
  struct Case {
    TableWriter write;
    // A reference to one of the two vectors above, which therefore must be declared before the
    // cases and outlive them.
    const std::vector<std::uint32_t>& rows;
    std::string expected;
  } cases[] = {
      {WriteText, jazzThenRock,
       "Genre\tArtist\tAlbum\tTracks\tLength\tFilesize [kB]\r\n"
       "Jazz\ta\tb\tx>y<z\t2\t00:07:00\t7\r\n"
       "Rock\t<Various>\tLive <at> <script>\t12\t1 d.00:00:05\t4096\r\n"},
      {WriteCsv, jazzThenRock,
       "Genre,Artist,Album,Tracks,Length,Filesize [kB]\r\n"
       "Jazz,a\tb,x>y<z,2,00:07:00,7\r\n"
       "Rock,<Various>,Live <at> <script>,12,1 d.00:00:05,4096\r\n"},
      {WriteJson, none, "[]\n"},
      {WriteHtml, none,
       "<html><head><meta charset=\"windows-1252\"><TITLE>Content of NJB  -  Genres</TITLE></head>\r\n"
       "<body>\r\n<TABLE Border=1>\r\n"
       "<TR><TH>Genre</th><TH>Artist</th><TH>Album</th><TH>Tracks</th><TH>Length</th>"
       "<TH>Filesize [kB]</th></tr>\r\n"
       "</table>\r\n</body></html>\r\n"},
  };
  // The list {2, 0} puts Jazz before Rock and leaves R&B out. An empty list still gives the frame
  // of each format: the heading row in HTML, and "[]" with a bare line feed in JSON.
  for (const Case& c : cases) {
    const std::string path = PathOf("out");
    ASSERT_TRUE(WriteExport(path, c.write, {genres, Page::Genres, c.rows}));
    EXPECT_EQ(ReadBytes(path), c.expected);
  }
}

TEST(ExportFormats, NamesExtensionsAndStatistics) {
  std::vector<std::string_view> names;
  for (const ExportFormat& format : ExportFormats()) {
    names.push_back(format.name);
    // Compares addresses: the search must return the entry of the table itself, not a copy.
    EXPECT_EQ(FindExportFormat(format.name), &format);
    EXPECT_FALSE(format.description.empty());
  }
  EXPECT_EQ(names, (std::vector<std::string_view>{"txt", "html", "csv", "json"}));  // txt first: the default
  EXPECT_EQ(FindExportFormat("html")->writeTable, &WriteHtml);
  EXPECT_EQ(FindExportFormat("csv")->writeTable, &WriteCsv);
  EXPECT_EQ(FindExportFormat("txt")->writeStatistics, &WriteStatisticsText);
  EXPECT_EQ(FindExportFormat("json")->writeStatistics, &WriteStatisticsJson);
  // A null function means that the format has no statistics export, so it has to be tested before
  // it is called.
  EXPECT_EQ(FindExportFormat("html")->writeStatistics, nullptr);
  EXPECT_EQ(FindExportFormat("csv")->writeStatistics, nullptr);
  // Names match exactly: neither another case nor a trailing space is accepted, and "htm" is an
  // extension, not a name.
  for (const char* unknown : {"", "TXT", "htm", "xml", "txt "})
    EXPECT_EQ(FindExportFormat(unknown), nullptr) << unknown;

  // Unlike names, extensions match in upper or lower case. The HTML format is found by "htm", its
  // extension, and not by "html", its name.
  const std::pair<const char*, const char*> extensions[] = {
      {"txt", "txt"}, {"TXT", "txt"}, {"htm", "html"}, {"Csv", "csv"}, {"json", "json"}, {"JSON", "json"}};
  for (const auto& [extension, name] : extensions) {
    const ExportFormat* format = FindExportFormatByExtension(extension);
    ASSERT_NE(format, nullptr) << extension;
    EXPECT_EQ(format->name, name) << extension;
  }
  // The extension is expected without its dot, and the beginning of one, such as "tx", is not
  // enough.
  for (const char* unknown : {"", "html", "xml", ".txt", "tx"})
    EXPECT_EQ(FindExportFormatByExtension(unknown), nullptr) << unknown;
}

// Each format's entry in the window's save dialog names the files it writes,
// so what a user picks and what is written cannot disagree.
TEST(ExportFormats, DialogEntriesNameTheFormatsExtension) {
  // Sorts the format names by the dialog that offers them, keeping the order of the format table.
  // A format that is not in the text dialog counts as HTML.
  std::vector<std::string_view> text, html;
  for (const ExportFormat& format : ExportFormats()) {
    (format.dialog == ExportDialog::Text ? text : html).push_back(format.name);
    // For the extension "txt" the entry must end in "(*.txt)". It must also be longer than that,
    // so that some words stand before the pattern.
    const std::string pattern = "(*." + std::string(format.extension) + ")";
    EXPECT_TRUE(format.dialogEntry.ends_with(pattern)) << format.dialogEntry;
    EXPECT_GT(format.dialogEntry.size(), pattern.size()) << format.name;
  }
  // The window's own formats first: they are the ones its dialogs propose.
  EXPECT_EQ(text, (std::vector<std::string_view>{"txt", "csv", "json"}));
  EXPECT_EQ(html, (std::vector<std::string_view>{"html"}));
}

}  // namespace
}  // namespace quenlor::testing
