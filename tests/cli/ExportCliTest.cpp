// quenlor-export end to end: a three-track fixture through every page and
// format, expected bytes worked out by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RunExporter.h"
#include "catalogue/Pages.h"
#include "export/ExportFormats.h"
#include "export/Writers.h"
#include "platform/Licence.h"
#include "support/CacheRecords.h"

namespace quenlor::testing {
namespace {

using namespace std::string_literals;

// Runs the exporter on one small cache file and compares what it prints or writes, its messages
// and its exit status with fixed expectations. SetUp writes three records to the temporary folder
// before each test, and Export hands a command line to RunExporter and gets back an Outcome with
// status, out and err. The row constants after the fixture are the text form of those records, so
// a changed record needs its row, the grouped totals and the statistics figures worked out again.
// Some tests also walk the page and format tables, which brings a newly added entry under test.
class ExportCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // Chosen for round results: 3200000 bytes over 200 seconds is 128000 bits a second, shown as
    // 128, and 3200000 / 1024 is exactly 3125.
    const TrackRecord t1{"mp3", "Intro", "Abba", "Pop", "Abba", 200, 3200000, 1, 1976, "intro.mp3"};
    // One title with a comma, double quotes and the byte E9 serves both the CSV quoting and the
    // conversion to UTF-8. Its size, 1600000 / 1024 = 1562.5, must come out as 1562: the fraction
    // is dropped.
    const TrackRecord t2{"WMA", "Caf\xE9, \"Live\"", "Abba", "Rock", "Abba", 100, 1600000, 2,
                         1976,  "cafe.wma"};
    // Album, track number, length, year and file name stay unset to bring out the placeholder
    // texts, and the title carries markup for the HTML writer.
    const TrackRecord t3{
        .codec = "wav", .title = "<b>Bold</b>", .genre = "Pop", .artist = "Zappa", .size = 512};
    // The bytes before the first record must not show up in any row.
    cache_ = dir_.Write("three.njb", "header"s + Record(t1) + Record(t2) + Record(t3));
  }

  Outcome Export(const std::string& args) { return RunExporter(dir_, args); }

  TempFolder dir_;
  std::string cache_;
};

const std::string kTrackHeader =
    "Album\tTitle\tArtist\tGenre\tTrack\tLength\tFilesize [kB]\tCodec\tBitrate [kb/s] \tYear\tFilename\r\n";
const std::string kT1 = "Abba\tIntro\tAbba\tPop\t1\t00:03:20\t3125\tmp3\t128\t1976\tintro.mp3\r\n";
const std::string kT2 =
    "Abba\tCaf\xE9, \"Live\"\tAbba\tRock\t2\t00:01:40\t1562\tWMA\t128\t1976\tcafe.wma\r\n";
// Missing values read as (none), but a missing file name has its own placeholder. Without a length
// the bitrate is 0, and 512 bytes are less than one kB, hence 0.
const std::string kT3 = "(none)\t<b>Bold</b>\tZappa\tPop\t(none)\t(none)\t0\twav\t0\t(none)\t<Unknown>\r\n";

TEST_F(ExportCli, TextOfEveryTablePage) {
  // A sort column is given by caption or by zero-based index, so 1 is Title. Of several --sort
  // options the last one leads and the earlier ones settle its ties: 6 orders the sizes as T3, T2,
  // T1, then 0:desc moves album Abba ahead of (none) and leaves T2 before T1.
  struct Case {
    std::string args, expected;
  } cases[] = {
      {"", kTrackHeader + kT1 + kT2 + kT3},
      {"--page tracks --sort Title:desc", kTrackHeader + kT1 + kT2 + kT3},
      {"--page tracks --sort 1", kTrackHeader + kT3 + kT2 + kT1},
      {"--page tracks --sort 6 --sort 0:desc",
       kTrackHeader + kT2 + kT1 + kT3},  // equal albums keep the size order
      {"--page albums",
       "Album\tArtist\tGenre\tTracks\tLength\tFilesize [kB]\r\n"
       "Abba\tAbba\t<Various>\t2\t00:05:00\t4687\r\n"
       "(none)\tZappa\tPop\t1\t(none)\t0\r\n"},
      {"--page artists --sort Tracks",
       "Artist\tAlbum\tGenre\tTracks\tLength\tFilesize [kB]\r\n"
       "Zappa\t(none)\tPop\t1\t(none)\t0\r\n"
       "Abba\tAbba\t<Various>\t2\t00:05:00\t4687\r\n"},
      {"--page genres",
       "Genre\tArtist\tAlbum\tTracks\tLength\tFilesize [kB]\r\n"
       "Pop\t<Various>\t<Various>\t2\t00:03:20\t3125\r\n"
       "Rock\tAbba\tAbba\t1\t00:01:40\t1562\r\n"},
  };
  // In the grouped rows Abba's 200 + 100 seconds give 00:05:00, and its 4800000 bytes give 4687
  // kB. A text column whose tracks disagree shows the placeholder for various; in genre Pop a
  // track without an album is enough to disagree with album Abba.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome r = Export(c.args + " " + cache_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.expected);
  }
}

// Each table page is reached by its name, writes its own columns and title,
// and is listed in the help's --page line.
TEST_F(ExportCli, EveryTablePageByItsName) {
  const std::string help = Export("--help").out;
  const std::size_t pageLine = help.find("  --page ");
  // Has to stop the test here: substr throws when its start is npos.
  ASSERT_NE(pageLine, std::string::npos) << help;
  const std::string pageNames = help.substr(pageLine, help.find('\n', pageLine) - pageLine);
  for (const PageInfo& page : TablePages()) {
    const std::string name(page.name);
    SCOPED_TRACE(name);
    EXPECT_NE(pageNames.find(name), std::string::npos) << pageNames;
    std::string header;
    for (const ColumnInfo& column : page.columns) header += std::string(column.caption) + "\t";
    // The loop leaves a tab after the last caption; overwriting it with the carriage return gives
    // the line end the exporter writes.
    header.back() = '\r';
    header += '\n';
    const Outcome text = Export("--page " + name + " " + cache_);
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out.substr(0, header.size()), header);
    const Outcome html = Export("--page " + name + " --format html " + cache_);
    EXPECT_EQ(html.status, 0) << html.err;
    // Cuts the output at its first line end, so just the line with the page's title is compared.
    EXPECT_EQ(html.out.substr(0, html.out.find("\r\n")), HtmlFirstLine(page.page));
  }
}

TEST_F(ExportCli, HtmlWithDefaultAndConfiguredTags) {
  Outcome albums = Export("--page albums --format html " + cache_);
  EXPECT_EQ(albums.status, 0) << albums.err;
  EXPECT_EQ(
      albums.out,
      "<html><head><meta charset=\"windows-1252\"><TITLE>Content of NJB  -  "
      "Albums</TITLE></head>\r\n<body>\r\n<TABLE Border=1>\r\n"
      "<TR><TH>Album</th><TH>Artist</th><TH>Genre</th><TH>Tracks</th><TH>Length</th><TH>Filesize [kB]</th>"
      "</tr>\r\n"
      "<TR><TD>Abba</td><TD>Abba</td><TD>[Various]</td><TD>2</td><TD>00:05:00</td><TD>4687</td></tr>\r\n"
      "<TR><TD>(none)</td><TD>Zappa</td><TD>Pop</td><TD>1</td><TD>(none)</td><TD>0</td></tr>\r\n"
      "</table>\r\n</body></html>\r\n");

  // Names in any letter case, values trimmed; TR and TD keep their defaults.
  const std::string ini =
      dir_.Write("Quenlor.ini", "[Window]\r\nLeft=3\r\n[html]\r\ntable = <table>  \r\nTh=<th class=x>\r\n");
  // With -o the table goes to the file, so standard output must stay empty.
  Outcome tracks =
      Export("--format html --sort 1 --settings " + ini + " -o " + dir_.File("t.htm") + " " + cache_);
  EXPECT_EQ(tracks.status, 0) << tracks.err;
  EXPECT_EQ(tracks.out, "");
  const std::string html = ReadBytes(dir_.File("t.htm"));
  // Covers all that precedes the first data row. The settings replace the opening tags; the
  // closing </th> is the same as with the defaults.
  EXPECT_EQ(
      html.substr(0, html.find("\r\n<TR><TD>")),
      "<html><head><meta charset=\"windows-1252\"><TITLE>Content of NJB  -  All "
      "tracks</TITLE></head>\r\n<body>\r\n<table>\r\n<TR>"
      "<th class=x>Album</th><th class=x>Title</th><th class=x>Artist</th><th class=x>Genre</th>"
      "<th class=x>Track</th><th class=x>Length</th><th class=x>Filesize [kB]</th><th class=x>Codec</th>"
      "<th class=x>Bitrate [kb/s] </th><th class=x>Year</th><th class=x>Filename</th></tr>");
  // The first row after sorting by title: its markup is neutralised.
  EXPECT_NE(html.find("\r\n<TR><TD>(none)</td><TD>[b]Bold&lt;/b&gt;</td><TD>Zappa</td>"), std::string::npos);
  // Title order puts T2 next, since "<" sorts before "C". Its E9 byte stays single here, in line
  // with the windows-1252 charset named in the head.
  EXPECT_NE(html.find("<TD>[Unknown]</td></tr>\r\n<TR><TD>Abba</td><TD>Caf\xE9, \"Live\"</td>"),
            std::string::npos);
}

TEST_F(ExportCli, CsvAndJsonAreUtf8) {
  Outcome csv = Export("--format csv --bom " + cache_);
  EXPECT_EQ(csv.status, 0) << csv.err;
  // Only the title with a comma and quotes is quoted, its inner quotes doubled, and E9 becomes C3
  // A9. The Bitrate caption keeps its trailing space without quotes.
  EXPECT_EQ(csv.out,
            "\xEF\xBB\xBF"
            "Album,Title,Artist,Genre,Track,Length,Filesize [kB],Codec,Bitrate [kb/s] ,Year,Filename\r\n"
            "Abba,Intro,Abba,Pop,1,00:03:20,3125,mp3,128,1976,intro.mp3\r\n"
            "Abba,\"Caf\xC3\xA9, \"\"Live\"\"\",Abba,Rock,2,00:01:40,1562,WMA,128,1976,cafe.wma\r\n"
            "(none),<b>Bold</b>,Zappa,Pop,(none),(none),0,wav,0,(none),<Unknown>\r\n");

  Outcome json = Export("--page genres --format json " + cache_);
  EXPECT_EQ(json.status, 0) << json.err;
  // Numbers are written as JSON strings too, with the same text as in the table.
  EXPECT_EQ(json.out,
            "[\n"
            "  {\"Genre\": \"Pop\", \"Artist\": \"<Various>\", \"Album\": \"<Various>\", \"Tracks\": \"2\", "
            "\"Length\": \"00:03:20\", \"Filesize [kB]\": \"3125\"},\n"
            "  {\"Genre\": \"Rock\", \"Artist\": \"Abba\", \"Album\": \"Abba\", \"Tracks\": \"1\", "
            "\"Length\": \"00:01:40\", \"Filesize [kB]\": \"1562\"}\n"
            "]\n");
}

TEST_F(ExportCli, Statistics) {
  Outcome json = Export("--page statistics --format json " + cache_);
  EXPECT_EQ(json.status, 0) << json.err;
  const char* keys[] = {"AlbumsLabel",   "CodecLabel",   "Codec2Label",    "TitleLabel",
                        "ArtistLabel",   "GenreLabel",   "TrackLabel",     "LengthLabel",
                        "Length2Label",  "SizeLabel",    "Size2Label",     "YearLabel",
                        "FileNameLabel", "BitrateLabel", "TotLengthLabel", "TotSizeLabel"};
  std::size_t at = 0;
  for (const char* key : keys) {
    // Searching on from the previous hit proves the order as well as the presence. The opening
    // quote in the pattern keeps LengthLabel from matching inside TotLengthLabel.
    std::size_t found = json.out.find("\""s + key + "\": ", at);
    ASSERT_NE(found, std::string::npos) << key;
    at = found;
  }
  // One album of three unknown; 4,800,512 bytes = 4.578 MByte.
  EXPECT_NE(json.out.find("\"AlbumsLabel\": \"Unknown: \\t1 \\t(33.33 %)\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"TotSizeLabel\": \"Size: \\t\\t4.6  MByte\""), std::string::npos) << json.out;

  Outcome text = Export("--page statistics " + cache_);
  EXPECT_EQ(text.status, 0);
  // One line for each of the sixteen labels.
  EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 16);
  EXPECT_EQ(text.out.substr(0, text.out.find("\r\n")), "Unknown: \t1 \t(33.33 %)");

  // Without tracks: sixteen empty texts and header-only tables.
  const std::string empty = dir_.Write("empty.njb", "");
  Outcome none = Export("--page statistics --format json " + empty);
  // Eighteen line ends: the opening brace, sixteen entries and the closing brace.
  EXPECT_EQ(std::count(none.out.begin(), none.out.end(), '\n'), 18);
  EXPECT_NE(none.out.find("\"TotSizeLabel\": \"\"\n}"), std::string::npos);
  EXPECT_EQ(Export("--page albums " + empty).out, "Album\tArtist\tGenre\tTracks\tLength\tFilesize [kB]\r\n");
}

TEST_F(ExportCli, ErrorsAreOneClearLineAndAnExitStatus) {
  // Status 1 stands for a file that cannot be read or written, 2 for a command line that cannot be
  // used. Page names are case-sensitive, hence the refused Albums. The tracks page has eleven
  // columns, 0 to 10, so 11 is the first index out of range, and Title is a real caption but not
  // one of the albums page.
  struct Case {
    std::string args;
    int status;
    std::string mention;
  } cases[] = {
      {dir_.File("missing.njb"), 1, "No such file or directory"},
      {std::filesystem::path(dir_.Folder()).parent_path().string(), 1, "folder"},
      {"--frobnicate " + cache_, 2, "--frobnicate"},
      {"--page covers " + cache_, 2, "covers"},
      {"--page Albums " + cache_, 2, "Albums"},
      {"--format xml " + cache_, 2, "xml"},
      {"--page statistics --format html " + cache_, 2, "statistics page is written as txt or json"},
      {"--page statistics --format csv " + cache_, 2, "statistics page is written as txt or json"},
      {"--sort 11 " + cache_, 2, "11"},
      {"--page albums --sort Title " + cache_, 2, "Title"},
      {"--sort 1:up " + cache_, 2, "up"},
      {"-o " + dir_.File("no/such/folder/x.txt") + " " + cache_, 1, "No such file or directory"},
      {"-o /dev/full " + cache_, 1, "No space left on device"},
      {"", 2, "no cache file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome r = Export(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
    // Exactly one line end, so neither a usage text nor a second message may follow the error.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  Outcome help = Export("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: quenlor-export"), std::string::npos);
  EXPECT_NE(help.out.find("without it the default tags"), std::string::npos) << help.out;
  // Every format of the list, with its line. (The console's line end on
  // Windows, as for the version below.)
#ifdef _WIN32
  const std::string eol = "\r\n";
#else
  const std::string eol = "\n";
#endif
  EXPECT_NE(help.out.find("--format txt|html|csv|json "), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("(default txt)"), std::string::npos) << help.out;
  for (const ExportFormat& format : ExportFormats()) {
    std::string line(format.name);
    // The help pads each name to six characters before its description: txt gets three spaces,
    // html two. A format name longer than six would be cut here and the search would fail.
    line.resize(6, ' ');
    EXPECT_NE(help.out.find(line + std::string(format.description) + eol), std::string::npos) << format.name;
  }
  EXPECT_NE(help.out.find("statistics take txt or json" + eol), std::string::npos) << help.out;
  Outcome version = Export("--version");
  EXPECT_EQ(version.status, 0);
#ifdef _WIN32
  // Messages to the console end the Windows way; only exports are plain bytes.
  std::string expected = "quenlor-export " QUENLOR_TEST_VERSION "\n" + std::string(kLicenceNotice);
  // The insertion moves the newline to at + 1, so the search goes on at at + 2; a smaller step
  // would find the same newline again and never end.
  for (std::size_t at = 0; (at = expected.find('\n', at)) != std::string::npos; at += 2)
    expected.insert(at, "\r");
  EXPECT_EQ(version.out, expected);
#else
  EXPECT_EQ(version.out, "quenlor-export " QUENLOR_TEST_VERSION "\n" + std::string(kLicenceNotice));
#endif
  EXPECT_NE(version.out.find("GNU GPL version 3 or later"), std::string::npos) << version.out;
}

}  // namespace
}  // namespace quenlor::testing
