// The text export's save dialog writes CSV and JSON too: the same bytes as
// quenlor-export for the same page, sorts and rows; the chosen filter or a
// typed extension picks the format; the text file stays the default.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/TableModel.h"

namespace quenlor::app {
namespace {

using testing::ReadBytes;
using testing::Record;
using testing::TempFolder;
using testing::WindowUnderTest;

constexpr const char* kTextFilter = "Textfiles (*.txt)|*.txt|CSV, UTF-8 (*.csv)|*.csv|JSON (*.json)|*.json";

// Texts a CSV or JSON writer must quote, escape or convert: commas, quotes,
// a backslash, Windows-1252 letters and punctuation (the euro sign, curly
// quotes), angle brackets, and a tab inside a title.
std::string AwkwardFile() {
  return Record({"mp3", "Say \"Hi\", Bob", "Caf\xE9 Nights", "Jazz", "Ann", 185, 3000000, 1, 2001, "a.mp3"}) +
         Record({"WMA", "\x80 and \x93quotes\x94", "Caf\xE9 Nights", "Jazz", "Bob", 90061, 1536, 2, 2001,
                 "C:\\music\\b.wma"}) +
         Record({.codec = "wav", .album = "Zed, the <Best>", .genre = "Rock", .artist = "Ann", .size = 513}) +
         Record({"mp3", "Tab\there", "\xC6on", "Ambient", "Bj\xF6rk", 3600, 4096000, 12, 1999, "c.mp3"});
}

// The exporter's output for `cache`, run as a user would run it.
std::string ExporterOutput(const std::string& cache, const std::string& page, const std::string& format,
                           const std::vector<std::string>& sorts, const std::string& out) {
  QStringList args{QStringLiteral("--page"), QString::fromStdString(page), QStringLiteral("--format"),
                   QString::fromStdString(format)};
  for (const std::string& sort : sorts) args << QStringLiteral("--sort") << QString::fromStdString(sort);
  args << QStringLiteral("-o") << QString::fromStdString(out) << QString::fromStdString(cache);
  QProcess exporter;
  exporter.start(QStringLiteral(QUENLOR_EXPORT_EXE), args);
  EXPECT_TRUE(exporter.waitForFinished(60000));
  EXPECT_EQ(exporter.exitCode(), 0) << exporter.readAllStandardError().toStdString();
  return ReadBytes(out);
}

class DataExportTest : public ::testing::Test {
 protected:
  // Exports the active page through the text export's button, choosing
  // filter entry `filter` and the name `name` in the dialog.
  void Export(const QString& name, int filter) {
    w.dialogs.saveAnswers.push_back(name);
    w.dialogs.saveFilters.push_back(filter);
    w.ui.ExportSB->click();
  }
  void ClickHeader(int page, int column) {
    emit w.ui.ViewOfPage(page)->horizontalHeader()->sectionClicked(column);
  }

  WindowUnderTest w;
};

TEST_F(DataExportTest, CsvAndJsonEqualTheExporterForEveryPageAndSort) {
  const testing::WindowParts& ui = w.ui;
  struct Catalogue {
    const char* name;
    std::string bytes;
  } catalogues[] = {
      {"awkward.njb", AwkwardFile()},
      {"generated.njb", gencache::GenerateBytes({.seed = 7, .tracks = 400})},
  };
  const char* pageNames[] = {"tracks", "albums", "artists", "genres"};
  // Header clicks in the window and the same sorts for the exporter: a
  // second click on a column sorts it descending.
  struct Sorting {
    std::vector<int> clicks;
    std::vector<std::string> sorts;
  } sortings[] = {
      {{}, {}},
      {{2, 3, 3}, {"2", "3:asc", "3:desc"}},
      {{0, 0}, {"0:asc", "0:desc"}},
  };
  int files = 0;
  for (const Catalogue& c : catalogues) {
    const std::string cache = w.folder.Write(c.name, c.bytes);
    for (const Sorting& sorting : sortings) {
      w.Open(cache);  // every table in the order of the file again
      for (int page = TabIndexOf(Page::Tracks); page <= TabIndexOf(Page::Genres); ++page) {
        ui.PageControl->setCurrentIndex(page);
        for (int column : sorting.clicks) ClickHeader(page, column);
        for (const char* format : {"csv", "json"}) {
          const std::string name = "window" + std::to_string(++files) + "." + format;
          Export(QString::fromStdString(w.folder.File(name)), std::string(format) == "csv" ? 1 : 2);
          const std::string expected = ExporterOutput(cache, pageNames[page], format, sorting.sorts,
                                                      w.folder.File("exporter." + std::string(format)));
          EXPECT_GT(expected.size(), 20u);
          EXPECT_EQ(ReadBytes(w.folder.File(name)), expected)
              << c.name << " " << pageNames[page] << " " << format << " sorts " << sorting.sorts.size();
        }
      }
    }
  }
  EXPECT_TRUE(w.dialogs.errors.empty());
  EXPECT_TRUE(w.dialogs.confirmations.empty());
}

TEST_F(DataExportTest, AwkwardCellsAsCsvAndJsonByteForByte) {
  w.Open(w.folder.Write("awkward.njb", AwkwardFile()));
  w.ui.PageControl->setCurrentIndex(TabIndexOf(Page::Albums));
  Export(QString::fromStdString(w.folder.File("albums")), 1);
  EXPECT_EQ(ReadBytes(w.folder.File("albums.csv")),
            "Album,Artist,Genre,Tracks,Length,Filesize [kB]\r\n"
            "Caf\xC3\xA9 Nights,<Various>,Jazz,2,01:04:06,2932\r\n"
            "\"Zed, the <Best>\",Ann,Rock,1,(none),1\r\n"
            "\xC3\x86on,Bj\xC3\xB6rk,Ambient,1,01:00:00,4000\r\n");
  w.ui.PageControl->setCurrentIndex(TabIndexOf(Page::Tracks));
  Export(QString::fromStdString(w.folder.File("tracks")), 2);
  const std::string json = ReadBytes(w.folder.File("tracks.json"));
  const std::string start = "[\n  {\"Album\": \"Caf\xC3\xA9 Nights\", \"Title\": \"Say";
  EXPECT_EQ(json.substr(0, start.size()), start);
  EXPECT_NE(json.find("\"Title\": \"Say \\\"Hi\\\", Bob\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"Title\": \"\xE2\x82\xAC and \xE2\x80\x9Cquotes\xE2\x80\x9D\""), std::string::npos)
      << json;
  EXPECT_NE(json.find("\"Title\": \"Tab\\there\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"Filename\": \"C:\\\\music\\\\b.wma\""), std::string::npos) << json;
  EXPECT_EQ(json.substr(json.size() - 4), "}\n]\n") << json;
}

TEST_F(DataExportTest, TheFilterOrATypedExtensionDecidesTheFormat) {
  w.Open(w.folder.Write("three.njb", testing::ThreeTrackFile()));
  w.ui.PageControl->setCurrentIndex(TabIndexOf(Page::Genres));
  const std::string text = "Genre\tArtist\tAlbum\tTracks\tLength\tFilesize [kB]\r\n";
  const std::string csv = "Genre,Artist,Album,Tracks,Length,Filesize [kB]\r\n";
  const std::string json = "[\n  {\"Genre\": \"Jazz\", ";
  struct Case {
    const char* typed;
    int filter;
    const char* written;  // the file's name after the dialog
    const std::string& start;
  } cases[] = {
      {"a", 0, "a.txt", text},              // the default: text
      {"b", 1, "b.csv", csv},               // no extension: the filter's format and extension
      {"c", 2, "c.json", json},             //
      {"d.csv", 0, "d.csv", csv},           // a typed extension wins over the filter
      {"e.JSON", 0, "e.JSON", json},        // in any letter case
      {"f.Txt", 1, "f.Txt", text},          //
      {"g.json", 1, "g.json", json},        //
      {"h.dat", 1, "h.dat", csv},           // an unknown extension: the filter decides
      {"i.dat", 0, "i.dat", text},          //
      {"j.csv.txt", 2, "j.csv.txt", text},  // only the last extension counts
      {"k.json", 2, "k.json", json},        //
  };
  for (const Case& c : cases) {
    Export(QString::fromStdString(w.folder.File(c.typed)), c.filter);
    const std::string written = ReadBytes(w.folder.File(c.written));
    EXPECT_EQ(written.substr(0, c.start.size()), c.start) << c.typed << " filter " << c.filter;
  }
  for (const FileDialogSetup& setup : w.dialogs.saveSetups) {
    EXPECT_EQ(setup.filter, kTextFilter);
    EXPECT_EQ(setup.defaultExtension, "txt");
    EXPECT_EQ(setup.fileName, "NJB.txt");
  }
  EXPECT_TRUE(w.dialogs.errors.empty());
}

TEST_F(DataExportTest, TheTextFilterStillWritesTheTextExportAndHtmlKeepsItsDialog) {
  w.Open(w.folder.Write("three.njb", testing::ThreeTrackFile()));
  w.ui.PageControl->setCurrentIndex(TabIndexOf(Page::Albums));
  Export(QString::fromStdString(w.folder.File("albums")), 0);
  EXPECT_EQ(ReadBytes(w.folder.File("albums.txt")),
            "Album\tArtist\tGenre\tTracks\tLength\tFilesize [kB]\r\n"
            "Caf\xE9 Nights\t<Various>\tJazz\t2\t01:04:06\t2932\r\n"
            "Zed\tAnn\tRock\t1\t(none)\t1\r\n");
  // The same bytes the exporter writes as txt.
  EXPECT_EQ(ReadBytes(w.folder.File("albums.txt")),
            ExporterOutput(w.folder.File("three.njb"), "albums", "txt", {}, w.folder.File("exporter.txt")));
  // A .csv name in the HTML dialog is still an HTML file.
  w.dialogs.saveAnswers.push_back(QString::fromStdString(w.folder.File("albums.csv")));
  w.ui.HTMLSB->click();
  EXPECT_EQ(ReadBytes(w.folder.File("albums.csv")).substr(0, 12), "<html><head>");
  ASSERT_EQ(w.dialogs.saveSetups.size(), 2u);
  EXPECT_EQ(w.dialogs.saveSetups[1].filter, "HTML files (*.htm)|*.htm");
}

TEST_F(DataExportTest, AnExistingCsvIsReplacedOnlyAfterYes) {
  w.Open(w.folder.Write("three.njb", testing::ThreeTrackFile()));
  const std::string path = w.folder.Write("old.csv", "old\n");
  w.dialogs.log.clear();
  w.dialogs.confirmAnswers.push_back(false);
  Export(QString::fromStdString(path), 0);
  EXPECT_EQ(ReadBytes(path), "old\n");
  w.dialogs.confirmAnswers.push_back(true);
  Export(QString::fromStdString(path), 0);
  EXPECT_EQ(ReadBytes(path).substr(0, 12), "Album,Title,");
  EXPECT_EQ(w.dialogs.log, (std::vector<std::string>{"save", "beep", "confirm", "save", "beep", "confirm"}));
  EXPECT_EQ(w.form->TxtFolder(), w.folder.Folder());
}

// The real save dialog: choosing another entry changes the proposed name's
// extension along, and the dialog reports the entry chosen.
TEST(SaveDialogTest, ChoosingAFilterEntryChangesTheNameAndIsReported) {
  testing::EnsureApplication();
  TempFolder folder;
  QtDialogs real;
  struct Case {
    int downs;          // Down presses in the type box
    const char* typed;  // typed over the proposed name, or null
    const char* expectedName;
    int expectedFilter;
  } cases[] = {
      {1, nullptr, "NJB.csv", 1},       {2, nullptr, "NJB.json", 2}, {0, nullptr, "NJB.txt", 0},
      {2, "mine", "mine.json", 2},       // a name without extension gets the entry's
      {1, "mine.JSON", "mine.JSON", 1},  // a typed extension stays as typed
  };
  for (const Case& c : cases) {
    QString shownName;
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      seen = true;
      auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!types || !name) {
        dialog->reject();
        return;
      }
      types->setFocus();
      for (int i = 0; i < c.downs; ++i) QTest::keyClick(types, Qt::Key_Down);
      shownName = name->text();
      if (c.typed) name->setText(QString::fromLatin1(c.typed));
      QTest::keyClick(name, Qt::Key_Return);
    });
    QTimer::singleShot(5000, [] {
      if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    const std::optional<FileChoice> chosen =
        real.SaveFile(nullptr, {QString::fromStdString(folder.Folder()), QStringLiteral("txt"),
                                QStringLiteral("NJB.txt"), QString::fromLatin1(kTextFilter)});
    ASSERT_TRUE(seen) << c.expectedName;
    if (!c.typed) {
      EXPECT_EQ(shownName, QString::fromLatin1(c.expectedName));
    }
    ASSERT_TRUE(chosen.has_value()) << c.expectedName;
    EXPECT_EQ(chosen->path, QString::fromStdString(folder.File(c.expectedName)));
    EXPECT_EQ(chosen->filterIndex, c.expectedFilter) << c.expectedName;
  }
}

TEST(FilterTest, EntriesAndTheirExtensions) {
  const QString three = QString::fromLatin1(kTextFilter);
  EXPECT_EQ(FilterCount(three), 3);
  EXPECT_EQ(FilterCount(QStringLiteral("HTML files (*.htm)|*.htm")), 1);
  EXPECT_EQ(FilterExtension(three, 0), "txt");
  EXPECT_EQ(FilterExtension(three, 2), "json");
  EXPECT_EQ(FilterExtension(three, 3), "");
  EXPECT_EQ(FilterExtension(QStringLiteral("All|*.*"), 0), "");
  EXPECT_EQ(FilterExtension(QStringLiteral("Web|*.htm;*.html"), 0), "");
  const FileDialogSetup single{{}, QStringLiteral("htm"), {}, QStringLiteral("HTML files (*.htm)|*.htm")};
  const FileDialogSetup several{{}, QStringLiteral("txt"), {}, three};
  const FileDialogSetup any{{}, QStringLiteral("txt"), {}, QStringLiteral("Text|*.txt|All|*.*")};
  EXPECT_EQ(ExtensionToAdd(single, 0), "htm");
  EXPECT_EQ(ExtensionToAdd(several, 1), "csv");
  EXPECT_EQ(ExtensionToAdd(several, 2), "json");
  EXPECT_EQ(ExtensionToAdd(any, 1), "txt");  // "*.*" names no extension
}

}  // namespace
}  // namespace quenlor::app
