// Hostile files and failing file systems through the real window: each bad
// input is answered with one clear message, and afterwards the window is at
// rest (default cursor, tables shown, progress bar empty, no descriptor left
// open) and still does its work.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <set>

#include "AppTestSupport.h"
#include "app/CatalogueFilter.h"
#include "app/TableModel.h"
#include "controls/HBitBtn.h"
#include "controls/ProgBar.h"
#include "support/HostileFiles.h"
#include "support/PosixFiles.h"
#include "support/ReferenceScan.h"

namespace quenlor::app {
namespace {

using hostile::ModificationTime;
using hostile::SameTime;
using hostile::SetOldModificationTime;
using hostile::WriteProtection;
using quenlor::testing::FileSizeLimit;
using quenlor::testing::InodeOf;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WindowUnderTest;
using namespace std::string_literals;

// The process's open descriptors, each with what it points at. Event
// descriptors are left out: each of the toolkit's painting threads holds one,
// and those threads start and expire with the load on the machine, while the
// commands under test open files and pipes, never event descriptors.
using Descriptors = std::map<int, std::string>;

Descriptors OpenDescriptors() {
  Descriptors out;
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) {
    ADD_FAILURE() << "cannot list /proc/self/fd: " << std::strerror(errno);
    return out;
  }
  const int own = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = std::atoi(entry->d_name);
    if (fd == own) continue;
    char target[4096];
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    std::string what = n >= 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string("?");
    // The window watches the file it opened last for changes on disk, with
    // one inotify descriptor for as long as it lives.
    if (what == "anon_inode:[eventfd]" || what == "anon_inode:inotify") continue;
    out[fd] = std::move(what);
  }
  ::closedir(dir);
  return out;
}

std::string Describe(const Descriptors& fds) {
  std::string out;
  for (const auto& [fd, target] : fds) out += std::to_string(fd) + " -> " + target + "\n";
  return out;
}

// What every command leaves behind, whether it failed or not.
void ExpectAtRest(const TMainForm& f, const Descriptors& before, const std::string& what) {
  const testing::WindowParts ui(f);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << what;
  for (const QTableView* view : {ui.TrackListView, ui.AlbumListView, ui.ArtistListView, ui.GenreListView})
    EXPECT_FALSE(view->isHidden()) << what << ": " << view->objectName().toStdString();
  EXPECT_EQ(ui.ProgBar->PosLo(), 0) << what;
  EXPECT_EQ(ui.ProgBar->PosHi(), 0) << what;
  const Descriptors after = OpenDescriptors();
  EXPECT_EQ(after, before) << what << "\nbefore:\n" << Describe(before) << "after:\n" << Describe(after);
}

// The one error box of a failed command: it names the file and the reason.
void ExpectOneError(const testing::ScriptedDialogs& dialogs, std::size_t errorsBefore,
                    const std::string& path, const std::string& reason, const std::string& what) {
  ASSERT_EQ(dialogs.errors.size(), errorsBefore + 1) << what;
  const std::string message = dialogs.errors.back().toStdString();
  EXPECT_NE(message.find(path), std::string::npos) << what << ": " << message;
  EXPECT_NE(message.find(reason), std::string::npos) << what << ": " << message;
}

std::vector<std::vector<std::string>> CoreRows(const TrackTable& table) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t r = 0; r < table.RowCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < table.ColumnCount(); ++c) row.emplace_back(table.Text(r, c));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Calls `hook` at every paint of the progress bar while the scan runs (red
// to yellow, the tables hidden): the bar repaints at once when the
// percentage changes, so this runs in the middle of the scan.
class DuringScan : public QObject {
 public:
  DuringScan(const TMainForm& form, std::function<void(int percent)> hook)
      : ui_(form), hook_(std::move(hook)) {
    ui_.ProgBar->installEventFilter(this);
  }
  ~DuringScan() override { ui_.ProgBar->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && ui_.ProgBar->PosLo() == 0 && ui_.ProgBar->Color1() == clRed &&
        ui_.ProgBar->Color2() == clYellow && ui_.TrackListView->isHidden())
      hook_(ui_.ProgBar->PosHi());
    return false;
  }

 private:
  const testing::WindowParts ui_;
  std::function<void(int)> hook_;
};

class RobustnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    good_ = w.folder.Write("good.njb", testing::ThreeTrackFile());
    // A first load and both exports, so that whatever the toolkit opens once
    // for good is open before the descriptors are counted.
    w.Open(good_);
    Export(false, w.folder.File("warm.txt"));
    Export(true, w.folder.File("warm.htm"));
    ASSERT_EQ(w.ui.StatusText(0), "Tracks: 3");
    ASSERT_TRUE(w.dialogs.errors.empty());
    before_ = OpenDescriptors();
  }

  void Export(bool html, const std::string& path) {
    w.dialogs.saveAnswers.push_back(QString::fromStdString(path));
    (html ? w.ui.HTMLSB : w.ui.ExportSB)->click();
  }

  // The window still loads and exports.
  void ExpectStillWorking(const std::string& what) {
    TMainForm& f = *w.form;
    const testing::WindowParts& ui = w.ui;
    const std::size_t errors = w.dialogs.errors.size();
    ui.PageControl->setCurrentIndex(TabIndexOf(Page::Tracks));
    w.Open(good_);
    EXPECT_EQ(ui.StatusText(0), "Tracks: 3") << what;
    EXPECT_EQ(ui.TrackModel->rowCount(), 3) << what;
    const std::string out = w.folder.File("after.txt");
    std::filesystem::remove(out);
    Export(false, out);
    EXPECT_EQ(ReadBytes(out).substr(0, 6), "Album\t") << what;
    EXPECT_EQ(w.dialogs.errors.size(), errors) << what;
    ExpectAtRest(f, before_, what + ", then a load and an export");
  }

  WindowUnderTest w;
  std::string good_;
  Descriptors before_;
};

// --- Cache files that cannot be read ------------------------------------------

TEST_F(RobustnessTest, PathsThatAreNoCacheFileAreRefusedAtOnce) {
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  ASSERT_EQ(std::filesystem::create_directory(w.folder.File("folder.njb")), true);
  ASSERT_EQ(::mkfifo(w.folder.File("pipe.njb").c_str(), 0600), 0);
  w.folder.Write("plain", "CODEC");
  // The Open dialog adds ".njb" to a name without extension, so a device
  // comes in by a link of that name.
  std::filesystem::create_symlink("/dev/zero", w.folder.File("zero.njb"));
  struct Case {
    const char* what;
    std::string typed;   // what the Open dialog returns
    std::string path;    // the file the message must name
    std::string reason;  // and the reason it must give
  } cases[] = {
      {"a folder", w.folder.File("folder.njb"), w.folder.File("folder.njb"), "folder"},
      // Nothing writes to the pipe: a read from it would wait for ever.
      {"a FIFO", w.folder.File("pipe.njb"), w.folder.File("pipe.njb"), "pipe"},
      // A read from it never ends.
      {"a device", w.folder.File("zero.njb"), w.folder.File("zero.njb"), "device"},
      {"a missing typed name", w.folder.File("missing"), w.folder.File("missing.njb"), std::strerror(ENOENT)},
      {"a path through a file", w.folder.File("plain/x.njb"), w.folder.File("plain/x.njb"),
       std::strerror(ENOTDIR)},
  };
  for (const Case& c : cases) {
    w.Open(good_);
    ASSERT_EQ(ui.AlbumModel->rowCount(), 2);
    const std::size_t errors = w.dialogs.errors.size();
    bool restBeforeBox = false;
    w.dialogs.whileMessage = [&] {
      restBeforeBox = QApplication::overrideCursor() == nullptr && !ui.TrackListView->isHidden();
    };
    w.Open(c.typed);
    w.dialogs.whileMessage = nullptr;
    ExpectOneError(w.dialogs, errors, c.path, c.reason, c.what);
    EXPECT_TRUE(restBeforeBox) << c.what << ": the box came while the window was still busy";
    // The table was emptied before the open failed, and its count says so;
    // the summaries keep the last load.
    EXPECT_EQ(ui.TrackModel->rowCount(), 0) << c.what;
    EXPECT_EQ(ui.StatusText(0), "Tracks: 0") << c.what;
    EXPECT_EQ(ui.AlbumModel->rowCount(), 2) << c.what;
    EXPECT_TRUE(ui.ExportSB->isEnabled()) << c.what;
    ExpectAtRest(f, before_, c.what);
  }
  ExpectStillWorking("after the refused paths");
}

// --- Cache files that change or are damaged -------------------------------------

// Large enough that the scan reads it in more than one go.
constexpr std::uint64_t kManyTracks = 30000;

TEST_F(RobustnessTest, AFileThatShrinksWhileItIsScannedKeepsTheRowsReadSoFar) {
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  const std::string path = w.folder.File("shrinks.njb");
  ASSERT_TRUE(gencache::WriteFile(path, {.seed = 3, .tracks = kManyTracks}));
  ASSERT_GT(std::filesystem::file_size(path), 5u << 20);
  w.Open(path);
  ASSERT_EQ(ui.StatusText(0), QStringLiteral("Tracks: %1").arg(kManyTracks));
  const auto fullRows = CoreRows(f.Tracks());
  const int albums = ui.AlbumModel->rowCount();
  // Off by hand: only PageControlChange at the end of the command turns
  // them on again.
  ui.ExportSB->setEnabled(false);
  ui.HTMLSB->setEnabled(false);

  bool shrunk = false;
  {
    DuringScan hook(f, [&](int percent) {
      if (shrunk || percent < 5) return;
      ASSERT_EQ(::truncate(path.c_str(), 1 << 20), 0);
      shrunk = true;
    });
    w.Open(path);
  }
  ASSERT_TRUE(shrunk);
  ExpectOneError(w.dialogs, 0, path, "shorter", "shrinking file");
  // The rows read before the file shrank stay, exactly as the full load read
  // them, and the status text counts them; the summaries are not updated.
  const auto kept = CoreRows(f.Tracks());
  ASSERT_GT(kept.size(), 0u);
  ASSERT_LT(kept.size(), fullRows.size());
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), fullRows.begin()));
  EXPECT_EQ(ui.TrackModel->rowCount(), static_cast<int>(kept.size()));
  EXPECT_EQ(ui.StatusText(0), QStringLiteral("Tracks: %1").arg(kept.size()));
  EXPECT_EQ(ui.AlbumModel->rowCount(), albums);
  EXPECT_TRUE(ui.ExportSB->isEnabled());
  EXPECT_TRUE(ui.HTMLSB->isEnabled());
  ExpectAtRest(f, before_, "shrinking file");
  // The kept rows export as shown.
  Export(false, w.folder.File("kept.txt"));
  const std::string text = ReadBytes(w.folder.File("kept.txt"));
  EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), kept.size() + 1);
  ExpectStillWorking("after the shrinking file");
}

TEST_F(RobustnessTest, AFileThatGrowsWhileItIsScannedIsReadToItsFormerSize) {
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  const std::string path = w.folder.File("grows.njb");
  ASSERT_TRUE(gencache::WriteFile(path, {.seed = 4, .tracks = kManyTracks}));
  w.Open(path);
  ASSERT_EQ(ui.StatusText(0), QStringLiteral("Tracks: %1").arg(kManyTracks));
  const auto fullRows = CoreRows(f.Tracks());

  const std::string more = gencache::GenerateBytes({.seed = 5, .tracks = 2000});
  bool grown = false;
  {
    DuringScan hook(f, [&](int percent) {
      if (grown || percent < 5) return;
      std::ofstream(path, std::ios::binary | std::ios::app) << more;
      grown = true;
    });
    w.Open(path);
  }
  ASSERT_TRUE(grown);
  EXPECT_TRUE(w.dialogs.errors.empty());
  EXPECT_EQ(CoreRows(f.Tracks()), fullRows);
  EXPECT_EQ(ui.StatusText(0), QStringLiteral("Tracks: %1").arg(kManyTracks));
  ExpectAtRest(f, before_, "growing file");
  ExpectStillWorking("after the growing file");
}

// Damaged bytes are no error: the window shows what the rules find in them,
// here worked out by the plain reading of the rules in the tests.
TEST_F(RobustnessTest, TruncatedAndRandomFilesShowWhatTheRulesFind) {
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  const std::string catalogue = gencache::GenerateBytes({.seed = 11, .tracks = 60});
  const std::size_t first = catalogue.find("CODEC");
  const std::size_t second = catalogue.find("CODEC", first + 1);
  ASSERT_NE(second, std::string::npos);
  std::mt19937 random(20240611);
  auto randomBytes = [&](std::size_t n) {
    std::string bytes(n, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
  };
  // A catalogue with runs of its bytes overwritten by noise.
  std::string corrupted = catalogue;
  for (std::size_t at = 300; at + 40 < corrupted.size(); at += 997)
    corrupted.replace(at, 40, randomBytes(40));
  std::string codecs;
  for (int i = 0; i < 2000; ++i) codecs += "CODEC";

  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut inside a record", catalogue.substr(0, catalogue.size() / 2 + 7)},
      {"cut inside the second CODEC", catalogue.substr(0, second + 3)},
      {"cut right after the first CODEC", catalogue.substr(0, first + 5)},
      {"cut after the first record's tags", catalogue.substr(0, second - 30)},
      {"64 KiB of random bytes", randomBytes(64 << 10)},
      {"random bytes with records between", randomBytes(3000) + catalogue.substr(0, 2000) +
                                                randomBytes(5000) + catalogue.substr(second, 4000) +
                                                randomBytes(17)},
      {"a catalogue overwritten with noise", corrupted},
      {"CODEC over and over", codecs},
  };
  int withRows = 0;
  for (const Case& c : cases) {
    w.Open(good_);
    const std::string path = w.folder.Write("damaged.njb", c.bytes);
    w.Open(path);
    const reference::Rows expected = reference::Scan(c.bytes);
    EXPECT_TRUE(w.dialogs.errors.empty()) << c.what;
    EXPECT_EQ(CoreRows(f.Tracks()), expected.rows) << c.what;
    EXPECT_EQ(f.Tracks().TotalSeconds, expected.totalSeconds) << c.what;
    EXPECT_EQ(f.Tracks().TotalBytes, expected.totalBytes) << c.what;
    EXPECT_EQ(ui.StatusText(0), QStringLiteral("Tracks: %1").arg(expected.rows.size())) << c.what;
    if (!expected.rows.empty()) {
      ++withRows;
      // The summaries were rebuilt from these rows: one album per caption.
      std::set<std::string> albums;
      for (const auto& row : expected.rows) albums.insert(row[0]);
      EXPECT_EQ(ui.StatusText(1), QStringLiteral("Albums: %1").arg(albums.size())) << c.what;
    }
    ExpectAtRest(f, before_, c.what);
  }
  EXPECT_GE(withRows, 4);  // the cases reach the summaries, not only the scan
  ExpectStillWorking("after the damaged files");
}

// A sparse file of more than 3 GiB: offsets past 2^31 are read, the progress
// bar walks through every percentage, and the scan of gigabytes of zero bytes
// ends.
TEST_F(RobustnessTest, ASparseFileOfThreeGibibytesIsScannedToItsEnd) {
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  const std::string path = w.folder.File("sparse.njb");
  ASSERT_GT(hostile::SparseCatalogue::Write(path), 3LL << 30);
  std::vector<int> percentages;
  {
    DuringScan hook(f, [&](int percent) {
      if (percent > 0 && (percentages.empty() || percentages.back() != percent))
        percentages.push_back(percent);
    });
    w.Open(path);
  }
  EXPECT_TRUE(w.dialogs.errors.empty());
  std::vector<std::vector<std::string>> expected;
  for (const char* title : hostile::SparseCatalogue::kTitles)
    expected.push_back(hostile::SparseCatalogue::ExpectedRow(title));
  EXPECT_EQ(CoreRows(f.Tracks()), expected);
  EXPECT_EQ(f.Tracks().TotalSeconds, 4 * 60);
  EXPECT_EQ(f.Tracks().TotalBytes, 4 * 16000);
  EXPECT_EQ(ui.StatusText(0), "Tracks: 4");
  EXPECT_EQ(ui.StatusText(1), "Albums: 1");
  // Each window moves on by about a kilobyte, far less than one percent: the
  // bar shows every percentage from 1 to 100 in turn.
  std::vector<int> everyPercent(100);
  std::iota(everyPercent.begin(), everyPercent.end(), 1);
  EXPECT_EQ(percentages, everyPercent);
  ExpectAtRest(f, before_, "sparse file");
  ExpectStillWorking("after the sparse file");
}

// --- Exports that cannot be written ---------------------------------------------

TEST_F(RobustnessTest, ExportsToPathsThatCannotBeWrittenAreReported) {
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  // The save dialog adds the extension to a name without one, so each
  // target carries it: a folder named like an export, and a link to the
  // device that is always full.
  for (const char* extension : {".txt", ".htm"}) {
    ASSERT_TRUE(std::filesystem::create_directory(w.folder.File(std::string("taken") + extension)));
    w.folder.Write(std::string("taken") + extension + "/inside", "kept\n");
    std::filesystem::create_symlink("/dev/full", w.folder.File(std::string("full") + extension));
  }
  struct Case {
    const char* what;
    std::string path;  // without the extension
    bool exists;       // the overwrite question comes first, answered Yes
    std::string reason;
  } cases[] = {
      {"a folder that does not exist", w.folder.File("nowhere/out"), false, std::strerror(ENOENT)},
      {"a path that is a folder", w.folder.File("taken"), true, std::strerror(EISDIR)},
      {"a full disk", w.folder.File("full"), true, std::strerror(ENOSPC)},
  };
  for (bool html : {false, true})
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (html ? " (HTML)" : " (text)");
      const std::string path = c.path + (html ? ".htm" : ".txt");
      ui.PageControl->setCurrentIndex(html ? TabIndexOf(Page::Genres) : TabIndexOf(Page::Albums));
      const std::size_t errors = w.dialogs.errors.size();
      const std::size_t questions = w.dialogs.confirmations.size();
      if (c.exists) w.dialogs.confirmAnswers.push_back(true);
      Export(html, path);
      EXPECT_EQ(w.dialogs.confirmations.size(), questions + (c.exists ? 1 : 0)) << what;
      ExpectOneError(w.dialogs, errors, path, c.reason, what);
      ExpectAtRest(f, before_, what);
      EXPECT_TRUE(ui.ExportSB->isEnabled()) << what;
    }
  EXPECT_FALSE(std::filesystem::exists(w.folder.File("nowhere")));
  EXPECT_EQ(ReadBytes(w.folder.File("taken.txt/inside")), "kept\n");
  EXPECT_EQ(ReadBytes(w.folder.File("taken.htm/inside")), "kept\n");
  ExpectStillWorking("after the failed exports");
}

TEST_F(RobustnessTest, AnExportThatFailsHalfWayLeavesTheEarlierFile) {
  // Yes to "Delete and create new ?" replaces the old file only by a
  // complete new one: a file size limit fails the writes as a full disk does.
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  w.Open(w.folder.Write("many.njb", gencache::GenerateBytes({.seed = 9, .tracks = 3000})));
  ASSERT_EQ(ui.StatusText(0), "Tracks: 3000");
  const auto names = [&] {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(w.folder.Folder()))
      out.insert(e.path().filename());
    return out;
  };
  for (bool html : {false, true}) {
    const std::string path = w.folder.Write(html ? "NJB.htm" : "NJB.txt", "an earlier export\r\n");
    const auto namesBefore = names();
    const std::size_t errors = w.dialogs.errors.size();
    w.dialogs.confirmAnswers.push_back(true);
    {
      FileSizeLimit limit(16 << 10);
      Export(html, path);
    }
    ExpectOneError(w.dialogs, errors, path, std::strerror(EFBIG), html ? "HTML" : "text");
    EXPECT_EQ(ReadBytes(path), "an earlier export\r\n");
    EXPECT_EQ(names(), namesBefore);
    ExpectAtRest(f, before_, "half-way failure");
  }
}

TEST_F(RobustnessTest, AnExportOverAReadOnlyFileLeavesItAsItWas) {
  const std::string path = w.folder.Write("locked.txt", "an earlier export\r\n");
  SetOldModificationTime(path);
  const timespec mtime = ModificationTime(path);
  WriteProtection locked(path, false);
  if (!locked.Active()) GTEST_SKIP() << hostile::kNoWriteProtection;
  for (bool html : {false, true}) {
    const std::size_t errors = w.dialogs.errors.size();
    w.dialogs.confirmAnswers.push_back(true);
    Export(html, path);
    ExpectOneError(w.dialogs, errors, path, std::strerror(locked.Error()), html ? "HTML" : "text");
    EXPECT_EQ(ReadBytes(path), "an earlier export\r\n");
    EXPECT_TRUE(SameTime(ModificationTime(path), mtime));
    ExpectAtRest(*w.form, before_, "read-only file");
  }
  ExpectStillWorking("after the read-only file");
}

TEST_F(RobustnessTest, AnExportAnsweredNoNeverTouchesTheExistingFile) {
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  const std::string path = w.folder.Write("NJB.txt", std::string("old\0bytes\r\n", 11));
  SetOldModificationTime(path);
  const timespec mtime = ModificationTime(path);
  const ino_t inode = InodeOf(path);
  const auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(w.folder.Folder()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto namesBefore = listing();
  for (int page : {TabIndexOf(Page::Tracks), TabIndexOf(Page::Artists)})
    for (bool html : {false, true}) {
      ui.PageControl->setCurrentIndex(page);
      w.dialogs.confirmAnswers.push_back(false);
      Export(html, path);
      ExpectAtRest(f, before_, "answered No");
    }
  EXPECT_EQ(w.dialogs.confirmations.size(), 4u);
  EXPECT_TRUE(w.dialogs.errors.empty());
  EXPECT_EQ(ReadBytes(path), std::string("old\0bytes\r\n", 11));
  EXPECT_TRUE(SameTime(ModificationTime(path), mtime));
  EXPECT_EQ(InodeOf(path), inode);
  EXPECT_EQ(listing(), namesBefore);
}

// --- Running out of memory ------------------------------------------------------

// Limits the process's address space to what it uses now plus `headroom`
// bytes, less `freedFirst` bytes the next command gives back before it
// allocates, until destroyed: the next large allocation fails as it would on
// a machine out of memory.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(std::size_t headroom, std::size_t freedFirst = 0) {
    ::getrlimit(RLIMIT_AS, &old_);
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    rlimit limit = old_;
    limit.rlim_cur = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + headroom - freedFirst;
    ::setrlimit(RLIMIT_AS, &limit);
  }
  ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &old_); }

 private:
  rlimit old_{};
};

TEST_F(RobustnessTest, RunningOutOfMemoryIsAnErrorBoxAndLeavesTheTablesConsistent) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than a limit allows";
#else
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  const std::string big = w.folder.File("big.njb");
  ASSERT_TRUE(gencache::WriteFile(big, {.seed = 3, .tracks = 200000}));
  w.Open(big);
  ASSERT_EQ(ui.StatusText(0), "Tracks: 200000");
  const int albums = ui.AlbumModel->rowCount();

  // Sorts and scans take their large arrays straight from the system, so a
  // limit just above what the process holds fails them at once.
  // A sort: the rows keep their order, no arrow claims a sort.
  ui.PageControl->setCurrentIndex(TabIndexOf(Page::Tracks));
  const std::string firstTitle(f.Tracks().Text(0, 1));
  {
    AddressSpaceLimit limit(1 << 20);
    f.TrackListViewColumnClick(1);
  }
  ASSERT_EQ(w.dialogs.errors.size(), 1u);
  EXPECT_EQ(w.dialogs.errors.back(), QStringLiteral("Not enough memory to sort the table."));
  EXPECT_EQ(ui.TrackModel->rowCount(), 200000);
  EXPECT_EQ(f.Tracks().Text(0, 1), firstTitle);
  for (int c = 0; c < ui.TrackModel->columnCount(); ++c)
    EXPECT_EQ(ui.TrackModel->HeaderImage(c), kNoImage) << c;
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // An open: nothing half-built stays. The open gives back the old tracks
  // and the filter over them before it reads the file, and the scan needs no
  // more room than the same file took before; so the catalogue goes first,
  // and the limit leaves no room for the new one.
  f.ClearCatalogue();
  {
    AddressSpaceLimit limit(1 << 20, ui.PageFilter().MemoryUsed());
    w.Open(big);
  }
  ASSERT_EQ(w.dialogs.errors.size(), 2u);
  EXPECT_TRUE(w.dialogs.errors.back().startsWith(QStringLiteral("Not enough memory to open \"")))
      << w.dialogs.errors.back().toStdString();
  EXPECT_EQ(ui.TrackModel->rowCount(), 0);
  EXPECT_EQ(ui.AlbumModel->rowCount(), 0);
  EXPECT_EQ(ui.StatusText(0), "Tracks: 0");
  EXPECT_EQ(ui.StatusText(1), "Albums: 0");
  ExpectAtRest(f, before_, "out of memory");

  // With memory again everything works.
  w.Open(big);
  EXPECT_EQ(ui.AlbumModel->rowCount(), albums);
  f.TrackListViewColumnClick(1);
  EXPECT_EQ(ui.TrackModel->HeaderImage(1), kAscending);
  EXPECT_EQ(w.dialogs.errors.size(), 2u);
  ExpectStillWorking("after running out of memory");
#endif
}

// --- Settings files that cannot be read or written ------------------------------

// The open descriptors once a first window has come and gone, so that what
// the toolkit opens once for good is not counted against the window.
Descriptors DescriptorsAfterAFirstWindow() {
  {
    WindowUnderTest first;
    first.Open(first.folder.Write("t.njb", testing::ThreeTrackFile()));
  }
  return OpenDescriptors();
}

// Opens the settings page, types a table tag and clicks OK; the write fails.
void ExpectOkRefused(WindowUnderTest& w, const std::string& iniPath, const std::string& reason,
                     const std::string& what) {
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  const HtmlTags tags = f.Tags();
  const std::size_t errors = w.dialogs.errors.size();
  ui.SettingsSB->click();
  ui.TABLEEdit->setText(QStringLiteral("<TABLE class=new>"));
  ui.OKHBitBtn->click();
  ExpectOneError(w.dialogs, errors, iniPath, reason, what + ", at OK");
  // Nothing applied: the page stays open and Abort still leaves it.
  EXPECT_EQ(ui.PageControl->currentWidget(), ui.SettingsTabSheet) << what;
  EXPECT_FALSE(ui.SettingsSB->isEnabled()) << what;
  EXPECT_EQ(f.Tags().TableTag, tags.TableTag) << what;
  ui.AbortHBitBtn->click();
  EXPECT_EQ(ui.PageControl->currentWidget(), ui.TrackTabSheet) << what;
  EXPECT_TRUE(ui.SettingsSB->isEnabled()) << what;
}

// Ends the program; its settings write fails with one error.
void ExpectEndRefused(std::unique_ptr<WindowUnderTest>& w, const std::string& iniPath,
                      const std::string& reason, const std::string& what) {
  testing::ScriptedDialogs& dialogs = w->dialogs;
  const std::size_t errors = dialogs.errors.size();
  w->form.reset();
  ExpectOneError(dialogs, errors, iniPath, reason, what + ", at the end");
}

TEST(SettingsRobustnessTest, ASettingsPathThatIsNoFileIsNeverReadAndNeverReplaced) {
  struct Case {
    const char* what;
    std::function<void(const TempFolder&)> make;  // puts something at Quenlor.ini
    std::string reason;
  } cases[] = {
      {"a folder", [](const TempFolder& d) { std::filesystem::create_directory(d.File("Quenlor.ini")); },
       "folder"},
      // Neither may be read: nothing writes to the pipe, the device never ends.
      {"a FIFO", [](const TempFolder& d) { ASSERT_EQ(::mkfifo(d.File("Quenlor.ini").c_str(), 0600), 0); },
       "pipe"},
      {"a link to /dev/zero",
       [](const TempFolder& d) { std::filesystem::create_symlink("/dev/zero", d.File("Quenlor.ini")); },
       "device"},
  };
  for (const Case& c : cases) {
    TempFolder program;
    c.make(program);
    const std::string ini = program.File("Quenlor.ini");
    const auto kind = std::filesystem::symlink_status(ini).type();
    const Descriptors before = DescriptorsAfterAFirstWindow();
    auto w = std::make_unique<WindowUnderTest>(program.Folder());
    TMainForm& f = *w->form;
    const testing::WindowParts& ui = w->ui;
    // The start says why the settings could not be used and goes on with
    // the design-time values.
    ASSERT_EQ(w->dialogs.warnings.size(), 1u) << c.what;
    EXPECT_TRUE(w->dialogs.errors.empty()) << c.what;
    EXPECT_TRUE(w->dialogs.warnings[0].contains(QString::fromStdString(ini))) << c.what;
    EXPECT_TRUE(w->dialogs.warnings[0].contains(QString::fromStdString(c.reason))) << c.what;
    EXPECT_TRUE(w->dialogs.warnings[0].endsWith(QStringLiteral("\n\r\rUsing defaults."))) << c.what;
    EXPECT_EQ(f.Tags().TableTag, "<TABLE Border=1>") << c.what;
    EXPECT_TRUE(ui.PosCheckBox->isChecked()) << c.what;
    ExpectOkRefused(*w, ini, c.reason, c.what);
    w->Open(program.Write("t.njb", testing::ThreeTrackFile()));
    EXPECT_EQ(ui.StatusText(0), "Tracks: 3") << c.what;
    ExpectAtRest(f, before, c.what);
    ExpectEndRefused(w, ini, c.reason, c.what);
    EXPECT_EQ(std::filesystem::symlink_status(ini).type(), kind) << c.what;
    EXPECT_EQ(OpenDescriptors(), before) << c.what;
    // Nothing was left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(program.Folder()),
                            std::filesystem::directory_iterator()),
              2)
        << c.what;
  }
}

TEST(SettingsRobustnessTest, AProgramFolderThatRunsThroughAFileStartsWithDefaultsAndReportsEachWrite) {
  TempFolder root;
  root.Write("file", "not a folder");
  const std::string program = root.File("file") + "/";
  const std::string ini = program + "Quenlor.ini";
  const Descriptors before = DescriptorsAfterAFirstWindow();
  auto w = std::make_unique<WindowUnderTest>(program);
  // No settings file can stand there: the warning of a first run.
  ASSERT_EQ(w->dialogs.warnings.size(), 1u);
  EXPECT_EQ(w->dialogs.warnings[0], QStringLiteral("\"Quenlor.ini\" not found !\n\r\rUsing defaults."));
  ExpectOkRefused(*w, ini, std::strerror(ENOTDIR), "program folder through a file");
  ExpectEndRefused(w, ini, std::strerror(ENOTDIR), "program folder through a file");
  EXPECT_EQ(ReadBytes(root.File("file")), "not a folder");
  EXPECT_EQ(OpenDescriptors(), before);
}

// Odd but valid: LF line ends, a comment, blanks, a key in another case.
const std::string kHandMadeSettings =
    "; mine\n[HTML]\nTABLE = <TABLE x> \ntd=<TD y>\n\n[Window]\nRemember=0\n[Path]\nTXT=/somewhere/\n";

TEST(SettingsRobustnessTest, AWriteProtectedSettingsFileStaysByteForByte) {
  TempFolder program;
  const std::string ini = program.Write("Quenlor.ini", kHandMadeSettings);
  SetOldModificationTime(ini);
  const timespec mtime = ModificationTime(ini);
  const ino_t inode = InodeOf(ini);
  WriteProtection locked(ini, false);
  if (!locked.Active()) GTEST_SKIP() << hostile::kNoWriteProtection;
  const std::string reason = std::strerror(locked.Error());
  const Descriptors before = DescriptorsAfterAFirstWindow();
  auto w = std::make_unique<WindowUnderTest>(program.Folder());
  TMainForm& f = *w->form;
  const testing::WindowParts& ui = w->ui;
  EXPECT_TRUE(w->dialogs.warnings.empty());
  EXPECT_EQ(f.Tags().TableTag, "<TABLE x>");
  EXPECT_EQ(f.Tags().CellTag, "<TD y>");
  EXPECT_FALSE(ui.PosCheckBox->isChecked());
  ExpectOkRefused(*w, ini, reason, "write-protected file");
  EXPECT_EQ(ReadBytes(ini), kHandMadeSettings);
  ExpectEndRefused(w, ini, reason, "write-protected file");
  EXPECT_EQ(ReadBytes(ini), kHandMadeSettings);
  EXPECT_TRUE(SameTime(ModificationTime(ini), mtime));
  EXPECT_EQ(InodeOf(ini), inode);
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(program.Folder()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(SettingsRobustnessTest, ASettingsFileInAFolderThatTakesNoNewFileIsRewrittenInPlace) {
  TempFolder program;
  const std::string ini = program.Write("Quenlor.ini", kHandMadeSettings);
  const ino_t inode = InodeOf(ini);
  WriteProtection locked(program.Folder(), true);
  if (!locked.Active()) GTEST_SKIP() << hostile::kNoWriteProtection;
  auto w = std::make_unique<WindowUnderTest>(program.Folder());
  TMainForm& f = *w->form;
  const testing::WindowParts& ui = w->ui;
  EXPECT_TRUE(w->dialogs.warnings.empty());
  ui.SettingsSB->click();
  ui.TABLEEdit->setText(QStringLiteral("<TABLE class=new>"));
  ui.OKHBitBtn->click();
  EXPECT_TRUE(w->dialogs.errors.empty());
  EXPECT_EQ(f.Tags().TableTag, "<TABLE class=new>");
  EXPECT_EQ(ReadBytes(ini),
            "; mine\n[HTML]\nTABLE=<TABLE class=new>\ntd=<TD y>\nTH=<TH>\nTR=<TR>\n\n[Window]\n"
            "Remember=0\n[Path]\nTXT=/somewhere/\n");
  testing::ScriptedDialogs& dialogs = w->dialogs;
  w->form.reset();
  EXPECT_TRUE(dialogs.errors.empty());
  const std::string written = ReadBytes(ini);
  EXPECT_TRUE(written.starts_with("; mine\n[HTML]\nTABLE=<TABLE class=new>\n")) << written;
  EXPECT_NE(written.find("\n[Columns]\nRemember=1\nTr0="), std::string::npos) << written;
  EXPECT_EQ(InodeOf(ini), inode);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(program.Folder()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(SettingsRobustnessTest, GarbageInTheSettingsFileGivesDefaultsAndIsKeptWhenWritten) {
  std::mt19937 random(77);
  std::string noise(8192, '\0');
  for (char& b : noise) b = static_cast<char>(random() & 0xFF);
  // No line of the noise may look like a section header: the file's own
  // lines are then all kept ahead of the sections the program adds.
  for (char& b : noise)
    if (b == '[') b = '(';
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"random bytes", noise},
      {"broken headers and values",
       "(HTML]\r\nTABLE=<TABLE no>\r\n[HTML\r\nTH=<TH no>\r\n=\r\n==\r\n\0\0\0\r\n"s +
           std::string(5000, 'x') + "\r\nWindow]\r\nLeft=12\r\n"},
  };
  for (const Case& c : cases) {
    TempFolder program;
    program.Write("Quenlor.ini", c.bytes);
    QRect design;
    {
      WindowUnderTest probe;
      design = probe.form->frameGeometry();
    }
    const Descriptors before = DescriptorsAfterAFirstWindow();
    auto w = std::make_unique<WindowUnderTest>(program.Folder());
    TMainForm& f = *w->form;
    const testing::WindowParts& ui = w->ui;
    EXPECT_TRUE(w->dialogs.warnings.empty()) << c.what;
    EXPECT_TRUE(w->dialogs.errors.empty()) << c.what;
    EXPECT_EQ(f.Tags().TableTag, "<TABLE Border=1>") << c.what;
    EXPECT_EQ(f.Tags().HeaderCellTag, "<TH>") << c.what;
    EXPECT_EQ(f.TxtFolder(), program.Folder()) << c.what;
    EXPECT_EQ(f.frameGeometry(), design) << c.what;
    for (QCheckBox* box : {ui.PosCheckBox, ui.ColCheckBox, ui.TxtPathCheckBox, ui.HTMLPathCheckBox})
      EXPECT_TRUE(box->isChecked()) << c.what;
    w->Open(program.Write("t.njb", testing::ThreeTrackFile()));
    EXPECT_EQ(ui.StatusText(0), "Tracks: 3") << c.what;
    w.reset();
    const std::string written = ReadBytes(program.File("Quenlor.ini"));
    EXPECT_EQ(written.substr(0, c.bytes.size()), c.bytes) << c.what;
    // The program's own sections follow, whatever line ends the noise has.
    const std::size_t window = written.find("[Window]", c.bytes.size());
    ASSERT_NE(window, std::string::npos) << c.what;
    EXPECT_EQ(written.find("Remember=1", window), written.find_first_of('\n', window) + 1) << c.what;
    EXPECT_EQ(OpenDescriptors(), before) << c.what;
  }
}

}  // namespace
}  // namespace quenlor::app
