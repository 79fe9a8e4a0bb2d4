// The real window at scale: the Open command, header clicks, the exports,
// the copies, the progress bar's share of a load, scrolling and find as you
// type, timed on generated catalogues under the offscreen platform (or
// whichever QT_QPA_PLATFORM names). Every figure is the median of --repeat runs, each in a fresh
// window; the slowest run is shown beside it.
//
//   window_bench [--repeat N] [--tracks N,N,...] [--open-only | --filter-only]
// --open-only times the Open command and the progress bar alone, which a
// busy shared machine can repeat often enough to judge; --filter-only adds
// the filter's figures to it.
#include <QAbstractItemView>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchData.h"
#include "WindowHarness.h"
#include "app/CatalogueFilter.h"
#include "app/TableModel.h"
#include "catalogue/CacheScanner.h"
#include "controls/ProgBar.h"
#include "views/Statistics.h"
#include "views/Summaries.h"
#include "views/TrackQuery.h"

namespace quenlor::bench {
namespace {

struct Options {
  int repeat = 3;
  std::vector<std::uint64_t> tracks = {100000, 1000000};
  bool openOnly = false;
  bool filterOnly = false;  // the open and the filter's figures, nothing else
};

// Samples by figure name, printed in the order they were first recorded.
class Figures {
 public:
  void Add(const std::string& name, double value, const char* unit) {
    auto [it, fresh] = samples_.try_emplace(name);
    if (fresh) order_.push_back(name);
    it->second.values.push_back(value);
    it->second.unit = unit;
  }
  void Print() const {
    std::printf("%-58s %12s %12s  %s\n", "figure", "median", "worst", "unit");
    for (const std::string& name : order_) {
      std::vector<double> v = samples_.at(name).values;
      std::sort(v.begin(), v.end());
      const std::size_t n = v.size();
      const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
      std::printf("%-58s %12.2f %12.2f  %s  (n=%zu)\n", name.c_str(), median, v.back(),
                  samples_.at(name).unit, n);
    }
  }

 private:
  struct Samples {
    std::vector<double> values;
    const char* unit = "";
  };
  std::map<std::string, Samples> samples_;
  std::vector<std::string> order_;
};

std::string Label(std::uint64_t tracks) {
  return tracks % 1000000 == 0 ? std::to_string(tracks / 1000000) + "M" : std::to_string(tracks / 1000) + "k";
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  long paints = 0;
};

// The same work without the window, for the window's own share of an open.
double CoreLoadMilliseconds(const std::string& path) {
  const Clock::time_point start = Clock::now();
  TrackTable tracks;
  if (!LoadCacheFile(path, tracks, {})) std::abort();
  SummaryTable summary;
  for (const PageInfo& page : TablePages())
    if (page.summary) BuildSummary(tracks, page.page, summary, {});
  volatile std::size_t keep = BuildStatisticsTexts(tracks)[0].size();
  (void)keep;
  return MillisecondsSince(start);
}

// Open command: from the dialog's answer until the window has shown the
// tables again (every posted layout and paint handled).
void MeasureOpen(BenchWindow& w, const std::string& path, const std::string& label, Figures& figures,
                 bool barDetails) {
  app::TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  Clock::time_point answered{};
  w.dialogs.onAnswer = [&] { answered = Clock::now(); };
  PaintCounter tablePaints(ui.TrackListView->viewport());
  const long long barPaintsBefore = ui.ProgBar->PaintCount();
  w.Open(path);
  const double openMs = MillisecondsSince(answered);
  w.dialogs.onAnswer = nullptr;
  if (!w.dialogs.lastError.isEmpty() || f.Tracks().Empty()) {
    std::fprintf(stderr, "open failed: %s\n", qPrintable(w.dialogs.lastError));
    std::exit(1);
  }
  if (tablePaints.paints == 0) {
    std::fprintf(stderr, "the track table was not painted after the open\n");
    std::exit(1);
  }
  figures.Add("open " + label + ": dialog answer to tables shown", openMs, "ms");
  figures.Add("open " + label + ": same work without the window", CoreLoadMilliseconds(path), "ms");
  if (!barDetails) return;

  // The bar paints synchronously at every position change; a change costs
  // one repaint, timed here over a sweep with the load's own colours.
  const long long barPaints = ui.ProgBar->PaintCount() - barPaintsBefore;
  TProgBar& bar = *ui.ProgBar;
  bar.SetColor1(clRed);
  bar.SetColor2(clYellow);
  constexpr int kSweep = 400;
  const Clock::time_point start = Clock::now();
  for (int i = 1; i <= kSweep; ++i) bar.SetPosHi(i % 101);
  const double perPaintMs = MillisecondsSince(start) / kSweep;
  bar.SetPosLo(0);
  bar.SetPosHi(0);
  figures.Add("open " + label + ": progress bar paints", static_cast<double>(barPaints), "paints");
  figures.Add("open " + label + ": one progress bar paint", perPaintMs * 1000, "us");
  figures.Add("open " + label + ": progress bar share of the open", 100 * barPaints * perPaintMs / openMs,
              "%");
}

// A real mouse click on a header section, until the view has repainted.
double ClickHeader(BenchWindow& w, int column) {
  QHeaderView* header = w.ui.TrackListView->horizontalHeader();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 2);
  const Clock::time_point start = Clock::now();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  QCoreApplication::processEvents();
  return MillisecondsSince(start);
}

void MeasureSorts(BenchWindow& w, const std::string& label, Figures& figures) {
  app::TableModel& model = *w.ui.TrackModel;
  struct Click {
    int column;
    const char* what;
  };
  // Title twice (ascending, then descending), then Filesize and Album.
  for (const Click& c : {Click{1, "Title ascending"}, Click{1, "Title descending"},
                         Click{6, "Filesize ascending"}, Click{0, "Album ascending"}}) {
    const double ms = ClickHeader(w, c.column);
    if (model.HeaderImage(c.column) == app::kNoImage) {
      std::fprintf(stderr, "the header click on column %d did not sort\n", c.column);
      std::exit(1);
    }
    figures.Add("header click " + label + ": " + c.what, ms, "ms");
  }
}

void MeasureExports(BenchWindow& w, const std::string& label, Figures& figures) {
  const std::filesystem::path folder = std::filesystem::path(CachedCatalogue(1000)).parent_path();
  // The text export's dialog writes CSV and JSON for a typed .csv or .json.
  struct Format {
    const char* name;
    const char* file;
    bool html;
  };
  for (const Format& format :
       {Format{"text", "window-export.txt", false}, Format{"HTML", "window-export.htm", true},
        Format{"CSV", "window-export.csv", false}, Format{"JSON", "window-export.json", false}}) {
    const std::filesystem::path out = folder / format.file;
    std::filesystem::remove(out);
    w.dialogs.saveAnswers.push_back(QString::fromStdString(out.string()));
    const Clock::time_point start = Clock::now();
    (format.html ? w.ui.HTMLSB : w.ui.ExportSB)->click();
    const double ms = MillisecondsSince(start);
    const auto bytes = std::filesystem::exists(out) ? std::filesystem::file_size(out) : 0;
    if (bytes == 0 || !w.dialogs.lastError.isEmpty()) {
      std::fprintf(stderr, "export failed: %s\n", qPrintable(w.dialogs.lastError));
      std::exit(1);
    }
    figures.Add(std::string(format.name) + " export " + label + " (sorted by Album)", ms, "ms");
    std::filesystem::remove(out);
  }
}

// Copy table and Copy row of the track table to the clipboard.
void MeasureCopies(BenchWindow& w, const std::string& label, Figures& figures) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  const long before = ReadResidentMemory().currentKb;
  Clock::time_point start = Clock::now();
  w.form->CopyRows(app::TabIndexOf(Page::Tracks), true);
  const double tableMs = MillisecondsSince(start);
  // What the process keeps after the copy: the clipboard's text, and any
  // memory the copy did not give back.
  figures.Add("Copy table " + label + ": resident memory kept",
              (ReadResidentMemory().currentKb - before) / 1024.0, "MB");
  figures.Add("Copy table " + label + ": bytes the clipboard holds",
              clipboard->mimeData()->data(QStringLiteral("text/plain")).size() / 1048576.0, "MB");
  const qsizetype lines = clipboard->text().count(QLatin1Char('\n'));
  if (lines != w.ui.TrackModel->rowCount() + 1) {
    std::fprintf(stderr, "Copy table put %lld lines on the clipboard\n", static_cast<long long>(lines));
    std::exit(1);
  }
  figures.Add("Copy table " + label + " (sorted by Album)", tableMs, "ms");
  clipboard->clear();
  w.ui.TrackListView->selectRow(w.ui.TrackModel->rowCount() / 2);
  start = Clock::now();
  w.form->CopyRows(app::TabIndexOf(Page::Tracks), false);
  figures.Add("Copy row " + label, MillisecondsSince(start), "ms");
  if (clipboard->text().count(QLatin1Char('\n')) != 2) {
    std::fprintf(stderr, "Copy row did not copy one row\n");
    std::exit(1);
  }
}

// Several rows: every row selected (Ctrl+A) and copied, and a sort while
// half the rows are selected, which the selection follows.
void MeasureSelections(BenchWindow& w, const std::string& label, Figures& figures) {
  QTableView* view = w.ui.TrackListView;
  const int rows = w.ui.TrackModel->rowCount();
  Clock::time_point start = Clock::now();
  view->selectAll();
  figures.Add("Select all " + label, MillisecondsSince(start), "ms");
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  start = Clock::now();
  w.form->CopyRows(app::TabIndexOf(Page::Tracks), false);
  figures.Add("Copy of every row selected " + label, MillisecondsSince(start), "ms");
  if (clipboard->text().count(QLatin1Char('\n')) != rows + 1) {
    std::fprintf(stderr, "Copy of the selected rows did not copy every row\n");
    std::exit(1);
  }
  clipboard->clear();
  view->selectionModel()->select(
      QItemSelection(w.ui.TrackModel->index(0, 0), w.ui.TrackModel->index(rows / 2 - 1, 0)),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  figures.Add("header click " + label + ": Title ascending, half the rows selected", ClickHeader(w, 1), "ms");
  if (static_cast<int>(view->selectionModel()->selectedRows().size()) != rows / 2) {
    std::fprintf(stderr, "the selection did not follow the sort\n");
    std::exit(1);
  }
  view->clearSelection();
}

void MeasureScrolling(BenchWindow& w, const std::string& label, Figures& figures) {
  QTableView* view = w.ui.TrackListView;
  view->setFocus();
  QScrollBar* bar = view->verticalScrollBar();
  const auto timed = [&](auto&& step) {
    const Clock::time_point start = Clock::now();
    step();
    view->viewport()->repaint();
    QCoreApplication::processEvents();
    return MillisecondsSince(start);
  };
  figures.Add("scroll " + label + ": to the bottom", timed([&] { view->scrollToBottom(); }), "ms");
  figures.Add("scroll " + label + ": to the middle", timed([&] { bar->setValue(bar->maximum() / 2); }), "ms");
  figures.Add("scroll " + label + ": to the top", timed([&] { view->scrollToTop(); }), "ms");

  view->setCurrentIndex(view->model()->index(0, 0));
  constexpr int kPages = 200;
  std::vector<double> steps;
  for (int i = 0; i < kPages; ++i) steps.push_back(timed([&] { QTest::keyClick(view, Qt::Key_PageDown); }));
  std::sort(steps.begin(), steps.end());
  if (view->currentIndex().row() <= 0) {
    std::fprintf(stderr, "page down did not move the current row\n");
    std::exit(1);
  }
  figures.Add("scroll " + label + ": page down, median of 200 steps", steps[steps.size() / 2], "ms");
  figures.Add("scroll " + label + ": page down, slowest of 200 steps", steps.back(), "ms");
  figures.Add("scroll " + label + ": Ctrl+End",
              timed([&] { QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier); }), "ms");
}

// The processor time this thread has used: on a machine shared with other
// work, the keystroke's own work, which the wall clock overstates.
double ThreadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Find as you type: each keystroke's table update, from the search to the
// repainted table, the way the field's pause timer runs it.
void MeasureFind(BenchWindow& w, const std::string& label, Figures& figures) {
  app::TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  ui.PageControl->setCurrentIndex(app::TabIndexOf(Page::Tracks));
  QTableView* view = ui.TrackListView;
  const auto settle = [&] {
    view->viewport()->repaint();
    QCoreApplication::processEvents();
  };
  settle();
  Clock::time_point start = Clock::now();
  double cpu = ThreadCpuMilliseconds();
  ui.FindEdit->setFocus();  // the folded copy was made aside after the load
  QCoreApplication::processEvents();
  figures.Add("find " + label + ": field takes the focus", MillisecondsSince(start), "ms");
  figures.Add("find " + label + ": field takes the focus, processor time", ThreadCpuMilliseconds() - cpu,
              "ms");

  std::vector<double> cpuSteps;
  const auto keystroke = [&](const QString& text) {
    ui.FindEdit->setText(text);
    const Clock::time_point begin = Clock::now();
    const double cpuBegin = ThreadCpuMilliseconds();
    f.ApplyFind();
    settle();
    cpuSteps.push_back(ThreadCpuMilliseconds() - cpuBegin);
    return MillisecondsSince(begin);
  };
  // A word typed letter by letter with its accent left out, a second word,
  // then the letters deleted again one by one.
  const QString typed = QStringLiteral("munchen rain");
  std::vector<double> steps;
  for (qsizetype n = 1; n <= typed.size(); ++n) {
    const double ms = keystroke(typed.left(n));
    if (n == 1) {
      figures.Add("find " + label + ": first letter \"m\"", ms, "ms");
      figures.Add("find " + label + ": first letter \"m\", processor time", cpuSteps.back(), "ms");
    }
    steps.push_back(ms);
  }
  const int shown = ui.TrackModel->rowCount();
  if (shown == 0 || shown >= static_cast<int>(f.Tracks().RowCount())) {
    std::fprintf(stderr, "the find did not narrow the table (%d rows)\n", shown);
    std::exit(1);
  }
  for (qsizetype n = typed.size() - 1; n >= 1; --n) steps.push_back(keystroke(typed.left(n)));
  std::sort(steps.begin(), steps.end());
  figures.Add("find " + label + ": keystroke, median of " + std::to_string(steps.size()),
              steps[steps.size() / 2], "ms");
  figures.Add("find " + label + ": keystroke, slowest of " + std::to_string(steps.size()), steps.back(),
              "ms");
  std::sort(cpuSteps.begin(), cpuSteps.end());
  figures.Add("find " + label + ": keystroke processor time, median", cpuSteps[cpuSteps.size() / 2], "ms");
  figures.Add("find " + label + ": keystroke processor time, slowest", cpuSteps.back(), "ms");
  figures.Add("find " + label + ": \"munchen rain\" shows", shown, "rows");

  // The other pages' tables, one per idle turn.
  keystroke(QStringLiteral("love"));
  double slowestIdle = 0;
  for (int turn = 0; turn < 3; ++turn) {
    start = Clock::now();
    QCoreApplication::processEvents();
    slowestIdle = std::max(slowestIdle, MillisecondsSince(start));
  }
  figures.Add("find " + label + ": slowest idle turn narrowing another page", slowestIdle, "ms");
  figures.Add("find " + label + ": header click while narrowed (Title)", ClickHeader(w, 1), "ms");
  start = Clock::now();
  ui.PageControl->setCurrentIndex(app::TabIndexOf(Page::Albums));
  QCoreApplication::processEvents();
  figures.Add("find " + label + ": switch to Albums", MillisecondsSince(start), "ms");
  ui.PageControl->setCurrentIndex(app::TabIndexOf(Page::Tracks));
  ui.FindEdit->setFocus();
  start = Clock::now();
  QTest::keyClick(ui.FindEdit, Qt::Key_Escape);
  settle();
  figures.Add("find " + label + ": Escape (whole table back)", MillisecondsSince(start), "ms");
  if (ui.TrackModel->rowCount() != static_cast<int>(f.Tracks().RowCount())) {
    std::fprintf(stderr, "Escape did not bring the whole table back\n");
    std::exit(1);
  }
}

// Typing as a user types: each key sent to the field, then the window left
// to run until the track panel's count reads the new find, as a user waits
// from a key to the count.
double KeyToCount(app::TMainForm& f, Qt::Key key, const QString& expectedText) {
  const testing::WindowParts ui(f);
  const TrackQuery expected = TrackQuery::Parse(expectedText.toStdString());
  const Clock::time_point begin = Clock::now();
  QTest::keyClick(ui.FindEdit, key);
  while (ui.FindEdit->text() != expectedText || !(ui.PageFilter().Query() == expected) ||
         !ui.PageFilter().Follows(Page::Tracks)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (MillisecondsSince(begin) > 10000) {
      std::fprintf(stderr, "the count did not follow the key\n");
      std::exit(1);
    }
  }
  ui.TrackListView->viewport()->repaint();
  return MillisecondsSince(begin);
}

// The first Ctrl+F and the first letter right after a load, while the find's
// folded copy of the track table is still being made aside; then each key of
// a word typed and deleted, from the key to the count.
void MeasureFindTyping(BenchWindow& w, const std::string& label, Figures& figures) {
  app::TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  ui.PageControl->setCurrentIndex(app::TabIndexOf(Page::Tracks));
  ui.TrackListView->setFocus();
  QCoreApplication::processEvents();
  Clock::time_point start = Clock::now();
  QTest::keyClick(&f, Qt::Key_F, Qt::ControlModifier);
  figures.Add("find " + label + ": first Ctrl+F after the load (key handled)", MillisecondsSince(start),
              "ms");
  if (QApplication::focusWidget() != ui.FindEdit) {
    std::fprintf(stderr, "Ctrl+F did not reach the find field\n");
    std::exit(1);
  }
  figures.Add("find " + label + ": first letter after the load, key to count",
              KeyToCount(f, Qt::Key_M, QStringLiteral("m")), "ms");
  const char typed[] = "unchen rain";
  std::vector<double> steps;
  QString text = QStringLiteral("m");
  for (const char* c = typed; *c; ++c) {
    text += QLatin1Char(*c);
    const Qt::Key key = *c == ' ' ? Qt::Key_Space : static_cast<Qt::Key>(Qt::Key_A + (*c - 'a'));
    steps.push_back(KeyToCount(f, key, text));
  }
  const int shown = ui.TrackModel->rowCount();
  if (shown == 0 || shown >= static_cast<int>(f.Tracks().RowCount())) {
    std::fprintf(stderr, "the typed find did not narrow the table (%d rows)\n", shown);
    std::exit(1);
  }
  while (text.size() > 1) {
    text.chop(1);
    steps.push_back(KeyToCount(f, Qt::Key_Backspace, text));
  }
  std::sort(steps.begin(), steps.end());
  figures.Add("find " + label + ": key to count, median of " + std::to_string(steps.size()),
              steps[steps.size() / 2], "ms");
  figures.Add("find " + label + ": key to count, slowest of " + std::to_string(steps.size()), steps.back(),
              "ms");
  QTest::keyClick(ui.FindEdit, Qt::Key_Escape);
  QCoreApplication::processEvents();
}

// Whether every table page shows the filter of `text`.
bool AllPagesFollow(const app::TMainForm& f, const QString& text) {
  const testing::WindowParts ui(f);
  const app::CatalogueFilter& filter = ui.PageFilter();
  if (!(filter.Query() == TrackQuery::Parse(text.toStdString()))) return false;
  for (const PageInfo& info : TablePages())
    if (!filter.Follows(info.page)) return false;
  return true;
}

// Runs the window until `done`, or gives up after 30 seconds.
double RunUntil(const Clock::time_point begin, const std::function<bool()>& done, const char* what) {
  while (!done()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (MillisecondsSince(begin) > 30000) {
      std::fprintf(stderr, "%s did not happen\n", what);
      std::exit(1);
    }
  }
  return MillisecondsSince(begin);
}

// The one filter over the tracks: from a key to the counts of the active
// page and of all four table pages, the Statistics of the found tracks, a
// summary row opened into its tracks, is:dup, and the filter's memory.
void MeasureFilter(BenchWindow& w, const std::string& path, const std::string& label, Figures& figures) {
  app::TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  ui.PageControl->setCurrentIndex(app::TabIndexOf(Page::Albums));
  ui.FindEdit->setFocus();
  ui.FindEdit->clear();
  QCoreApplication::processEvents();
  const std::string name = "filter " + label + ": ";
  const auto type = [&](Qt::Key key, const QString& text, const std::string& what) {
    const Clock::time_point begin = Clock::now();
    QTest::keyClick(ui.FindEdit, key);
    figures.Add(name + what + ", key to the active page's count",
                RunUntil(
                    begin,
                    [&] {
                      return ui.PageFilter().Query() == TrackQuery::Parse(text.toStdString()) &&
                             ui.PageFilter().Follows(Page::Albums);
                    },
                    "the active page's count"),
                "ms");
    figures.Add(name + what + ", key to all four counts",
                RunUntil(
                    begin, [&] { return AllPagesFollow(f, text); }, "the four counts"),
                "ms");
  };
  type(Qt::Key_E, QStringLiteral("e"), "\"e\" on Albums");
  QTest::keyClick(ui.FindEdit, Qt::Key_Backspace);
  RunUntil(
      Clock::now(), [&] { return AllPagesFollow(f, {}); }, "the whole tables");
  QString text;
  for (const char c : std::string("love")) {
    text += QLatin1Char(c);
    type(static_cast<Qt::Key>(Qt::Key_A + (c - 'a')), text, "\"love\" typed on Albums");
  }
  // The Statistics of the found tracks, once the pages are up to date.
  ui.FindEdit->setText(QStringLiteral("lov"));
  f.ApplyFind();
  ui.FindEdit->setText(QStringLiteral("love"));
  f.ApplyFind();
  Clock::time_point start = Clock::now();
  ui.PageControl->setCurrentIndex(app::kStatisticPage);
  figures.Add(name + "Statistics of the tracks \"love\" finds", MillisecondsSince(start), "ms");
  if (!ui.PageFilter().StatisticsFollow()) std::exit(1);
  figures.Add(name + "memory beside the tables, share of the cache file",
              static_cast<double>(ui.PageFilter().MemoryUsed()) /
                  static_cast<double>(std::filesystem::file_size(path)),
              "x");

  // From the largest album to its tracks and back, with an empty field.
  ui.PageControl->setCurrentIndex(app::TabIndexOf(Page::Albums));
  ui.FindEdit->clear();
  f.ApplyFind();
  RunUntil(
      Clock::now(), [&] { return AllPagesFollow(f, {}); }, "the whole tables");
  start = Clock::now();
  f.ShowGroupTracks(app::TabIndexOf(Page::Albums), 0);
  figures.Add(name + "drill-down from an album to its tracks", MillisecondsSince(start), "ms");
  start = Clock::now();
  f.GoBackToSummary();
  figures.Add(name + "back from the tracks to the album", MillisecondsSince(start), "ms");
  RunUntil(
      Clock::now(), [&] { return AllPagesFollow(f, {}); }, "the whole tables");

  // is:dup from its key: the first time the duplicates are worked out.
  ui.PageControl->setCurrentIndex(app::TabIndexOf(Page::Tracks));
  start = Clock::now();
  QTest::keyClick(ui.FindEdit, Qt::Key_D, Qt::ControlModifier);
  figures.Add(name + "is:dup (Ctrl+D), key to the track count", MillisecondsSince(start), "ms");
  figures.Add(name + "is:dup (Ctrl+D), key to all four counts",
              RunUntil(
                  start, [&] { return AllPagesFollow(f, QStringLiteral("is:dup")); }, "is:dup"),
              "ms");
  figures.Add(name + "is:dup finds", ui.TrackModel->rowCount(), "tracks");
  ui.FindEdit->clear();
  f.ApplyFind();
  RunUntil(
      Clock::now(), [&] { return AllPagesFollow(f, {}); }, "the whole tables");
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--repeat" && i + 1 < argc) {
      o.repeat = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--open-only") {
      o.openOnly = true;
    } else if (arg == "--tracks" && i + 1 < argc) {
      o.tracks.clear();
      std::string list = argv[++i];
      for (std::size_t at = 0; at < list.size();) {
        std::size_t comma = list.find(',', at);
        if (comma == std::string::npos) comma = list.size();
        o.tracks.push_back(std::stoull(list.substr(at, comma - at)));
        at = comma + 1;
      }
    } else if (arg == "--filter-only") {
      o.filterOnly = true;
    } else {
      std::fprintf(stderr,
                   "usage: window_bench [--repeat N] [--tracks N,N,...] [--open-only | --filter-only]\n");
      std::exit(2);
    }
  }
  return o;
}

}  // namespace
}  // namespace quenlor::bench

int main(int argc, char** argv) {
  using namespace quenlor::bench;
  const Options options = Parse(argc, argv);
  EnsureApplication();
  const std::uint64_t largest = *std::max_element(options.tracks.begin(), options.tracks.end());
  for (std::uint64_t n : options.tracks) CachedCatalogue(n);  // generated before any timing

  Figures figures;
  for (int run = 0; run < options.repeat; ++run) {
    for (std::uint64_t n : options.tracks) {
      std::fprintf(stderr, "run %d/%d, %s tracks\n", run + 1, options.repeat, Label(n).c_str());
      BenchWindow w;
      const bool full = n == largest;
      MeasureOpen(w, CachedCatalogue(n), Label(n), figures, full);
      if (!full || options.openOnly) continue;
      if (options.filterOnly) {
        MeasureFilter(w, CachedCatalogue(n), Label(n), figures);
        continue;
      }
      MeasureFindTyping(w, Label(n), figures);
      MeasureScrolling(w, Label(n), figures);
      MeasureSorts(w, Label(n), figures);
      MeasureExports(w, Label(n), figures);
      MeasureCopies(w, Label(n), figures);
      MeasureSelections(w, Label(n), figures);
      MeasureFind(w, Label(n), figures);
      MeasureFilter(w, CachedCatalogue(n), Label(n), figures);
    }
  }
  std::printf("platform %s, %d run(s)\n", qPrintable(QGuiApplication::platformName()), options.repeat);
  figures.Print();
  return 0;
}
