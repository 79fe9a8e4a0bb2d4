// The charts of the Statistics page, read from their series after loads of
// small hand-made cache files.
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPieSeries>
#include <QPieSlice>
#include <QScrollArea>
#include <QTabWidget>
#include <QValueAxis>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "AppTestSupport.h"
#include "app/StatisticsCharts.h"
#include "app/TabLabel.h"

namespace quenlor::app {
namespace {

using testing::Record;
using testing::WindowUnderTest;

// Six tracks; every figure below is worked out by hand from them.
//   codecs: MP3 3 (mp3, MP3, mp3), WMA 1, WAV 1, Other 1 (ogg)
//   known:  Album, Title, Artist, Genre, Size, File name 5 of 6; Track, Length, Year 4 of 6
//   years:  1987 1, 1999 1, 2001 2; unknown 2 (one missing, one 0)
std::string SixTrackFile() {
  // The positional records list every field, while the WAV record sets its codec alone and leaves
  // the others at their defaults. The ogg record gives 0 for length, track number and year but a
  // size of 1000. These two records together make 4 of 6 known for those three tags, and the WAV
  // record alone makes 5 of 6 for the rest.
  return Record({"mp3", "A", "Alb", "Jazz", "Ann", 200, 4000000, 1, 2001, "a.mp3"}) +
         Record({"MP3", "B", "Alb", "Jazz", "Ann", 200, 4000000, 2, 2001, "b.mp3"}) +
         Record({"wma", "C", "Alb", "Jazz", "Ann", 200, 4000000, 3, 1999, "c.wma"}) +
         // A record holds at least 50 bytes: the long codec text makes up for the missing frames.
         Record({.codec = "WAV (waveform audio without any other tag)"}) +
         Record({"ogg", "E", "Alb", "Rock", "Bob", 0, 1000, 0, 0, "e.ogg"}) +
         Record({"mp3", "F", "Other", "Rock", "Bob", 300, 5000000, 1, 1987, "f.mp3"});
}

// Three WMA tracks of 2010 with every tag.
std::string ThreeTracksOf2010() {
  std::string file;
  // Counts from 1 because a track number of 0 is taken as unknown; starting at 0 would drop the
  // track number share from 100 to 66.67 percent.
  for (int i = 1; i <= 3; ++i)
    file += Record({"wma", "T", "Alb", "Pop", "Cy", 100, 2000000, i, 2010, "t.wma"});
  return file;
}

using Pairs = std::vector<std::pair<std::string, double>>;

// Label and value are kept in series order, so a comparison checks the order of the slices too.
// The label carries the share and the value the number of tracks, as in "MP3: 50.00 %" with 3.
Pairs Slices(const StatisticsCharts& charts) {
  Pairs out;
  for (QPieSlice* slice : charts.CodecSeries()->slices())
    out.emplace_back(slice->label().toStdString(), slice->value());
  return out;
}

// Each category with its bar's value; a category without a bar or a bar
// without a category shows as "?" or -1.
Pairs Bars(const QStringList& categories, const QBarSet* set) {
  Pairs out;
  // Runs to the longer of the two lists, so a mismatch in length shows up in the compared pairs
  // instead of being cut off: three categories and two bars end in a pair with -1.
  for (int i = 0; i < std::max<int>(static_cast<int>(categories.size()), set->count()); ++i)
    out.emplace_back(i < categories.size() ? categories[i].toStdString() : "?",
                     i < set->count() ? set->at(i) : -1);
  return out;
}

// The bars that hold tracks, with their years.
Pairs YearsWithTracks(const StatisticsCharts& charts) {
  Pairs out;
  // Drops zeros only. The -1 that Bars() gives for a category without a bar passes through and
  // makes the comparison fail.
  for (const auto& bar : Bars(charts.Years(), charts.YearSet()))
    if (bar.second != 0) out.push_back(bar);
  return out;
}

// Every bar from the first year's to the last one's, one year apart.
void ExpectOneBarPerYear(const StatisticsCharts& charts, int first, int last, const char* when) {
  // Both sizes are asserted before the loop indexes Years(). A failed ASSERT leaves this helper
  // only; the calling test goes on with its next line.
  ASSERT_EQ(charts.Years().size(), last - first + 1) << when;
  ASSERT_EQ(charts.YearSet()->count(), last - first + 1) << when;
  for (int i = 0; i <= last - first; ++i) EXPECT_EQ(charts.Years()[i], QString::number(first + i)) << when;
}

// The note on unknown years is the title of the year axis. A hidden title counts as no note,
// whatever text the axis still holds.
QString UnknownYearsText(const StatisticsCharts& charts) {
  return charts.YearAxis()->isTitleVisible() ? charts.YearAxis()->titleText() : QString();
}

// Describes one state reached in two ways: before any load, and after ClearCatalogue() has removed
// figures that were there. Series and axes are both checked, since names left on an axis would
// outlive their bars.
void ExpectEmpty(const StatisticsCharts& charts, const char* when) {
  EXPECT_EQ(charts.CodecSeries()->count(), 0) << when;
  EXPECT_EQ(charts.KnownSet()->count(), 0) << when;
  EXPECT_TRUE(charts.KnownAxis()->categories().isEmpty()) << when;
  EXPECT_EQ(charts.YearSet()->count(), 0) << when;
  EXPECT_TRUE(charts.Years().isEmpty()) << when;
  EXPECT_EQ(charts.YearAxis()->count(), 0) << when;
  EXPECT_EQ(charts.YearView()->chart()->title(), "Tracks per Year") << when;
  EXPECT_EQ(UnknownYearsText(charts), "") << when;
  // Every chart has its title before any load.
  EXPECT_EQ(charts.CodecView()->chart()->title(), "Codecs") << when;
  EXPECT_EQ(charts.KnownView()->chart()->title(), "Tags Known") << when;
}

// Shared by the first load, a second load of the same file and a load without tracks, so all three
// must give exactly the same figures; `when` tells them apart in a failure message.
void ExpectSixTrackFigures(const StatisticsCharts& charts, const char* when) {
  EXPECT_EQ(Slices(charts),
            (Pairs{{"MP3: 50.00 %", 3}, {"WMA: 16.67 %", 1}, {"WAV: 16.67 %", 1}, {"Other: 16.67 %", 1}}))
      << when;
  // From the top down, so from the end of the bottom-up axis.
  Pairs known = Bars(charts.KnownAxis()->categories(), charts.KnownSet());
  std::reverse(known.begin(), known.end());
  // The pairs compare doubles with ==, so the bars must hold shares rounded to two decimals: 5 of
  // 6 is 83.333..., which equals 83.33 only after rounding.
  EXPECT_EQ(known, (Pairs{{"Album: 83.33 %", 83.33},
                          {"Title: 83.33 %", 83.33},
                          {"Artist: 83.33 %", 83.33},
                          {"Genre: 83.33 %", 83.33},
                          {"Track number: 66.67 %", 66.67},
                          {"Length: 66.67 %", 66.67},
                          {"Size: 83.33 %", 83.33},
                          {"Year: 66.67 %", 66.67},
                          {"File name: 83.33 %", 83.33}}))
      << when;
  // 1987 to 2001 makes 15 bars, 12 of them at zero. The next check looks at the three that hold
  // tracks.
  ExpectOneBarPerYear(charts, 1987, 2001, when);
  EXPECT_EQ(YearsWithTracks(charts), (Pairs{{"1987", 1}, {"1999", 1}, {"2001", 2}})) << when;
  EXPECT_EQ(charts.YearView()->chart()->title(), "Tracks per Year") << when;
  EXPECT_EQ(UnknownYearsText(charts), "2 tracks of unknown year not shown") << when;
  // What an assistive tool reads out.
  EXPECT_EQ(charts.CodecView()->accessibleDescription(),
            "MP3: 3 (50.00 %), WMA: 1 (16.67 %), WAV: 1 (16.67 %), Other: 1 (16.67 %)")
      << when;
  // The description names only the years that hold tracks and skips the 12 empty bars.
  EXPECT_EQ(charts.YearView()->accessibleDescription(), "1987: 1, 1999: 1, 2001: 2") << when;
  // The spoken order is top down, Album first, the reverse of the order in which the axis stores
  // its categories.
  EXPECT_TRUE(charts.KnownView()->accessibleDescription().startsWith("Album: 83.33 %, Title: 83.33 %"))
      << when;
}

TEST(StatisticsChartsTest, EmptyBeforeTheFirstLoadThenTheFiguresOfTheLoad) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  // The panel is dereferenced from here on, so a missing one has to end the test at this point.
  ASSERT_NE(ui.StatisticsChartsPanel, nullptr);
  ExpectEmpty(*ui.StatisticsChartsPanel, "before the first load");
  EXPECT_EQ(ui.StatisticsLabel(1)->text(), "");

  w.Open(w.folder.Write("six.njb", SixTrackFile()));
  // A file that was refused would leave the page empty and fail every figure below; stopping here
  // shows the real cause.
  ASSERT_TRUE(w.dialogs.errors.empty());
  ASSERT_EQ(f.Tracks().RowCount(), 6u);
  ExpectSixTrackFigures(*ui.StatisticsChartsPanel, "after the load");
  // The labels above say the same.
  EXPECT_EQ(ui.StatisticsLabel(1)->text(), "MP3: \t3 \t(50.00 %)   \tWMA: \t1 \t(16.67 %)");
  // 2 of 6 is 33.33 percent and 5 of 6 is 83.33 percent, the same rounding as in the chart labels.
  EXPECT_EQ(ui.StatisticsLabel(6)->text(), "Unknown: \t2 \t(33.33 %)");
  EXPECT_EQ(ui.StatisticsLabel(11)->text(), "Unknown: \t2 \t(33.33 %)");
  EXPECT_EQ(ui.StatisticsLabel(12)->text(), "Known:      \t5 \t(83.33 %)");
}

// The order of the loads matters: six tracks, then three, then six again, then none. Each step
// would show figures wrongly left over from, or wrongly cleared after, the one before.
TEST(StatisticsChartsTest, EachLoadReplacesTheFiguresAndALoadWithoutTracksKeepsThem) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  StatisticsCharts& charts = *ui.StatisticsChartsPanel;
  w.Open(w.folder.Write("six.njb", SixTrackFile()));
  w.Open(w.folder.Write("three.njb", ThreeTracksOf2010()));
  ASSERT_EQ(f.Tracks().RowCount(), 3u);
  EXPECT_EQ(
      Slices(charts),
      (Pairs{{"MP3: 0.00 %", 0}, {"WMA: 100.00 %", 3}, {"WAV: 0.00 %", 0}}));  // as the labels: no Other
  EXPECT_EQ(charts.CodecView()->accessibleDescription(),
            "MP3: 0 (0.00 %), WMA: 3 (100.00 %), WAV: 0 (0.00 %)");
  EXPECT_EQ(charts.KnownSet()->count(), 9);
  // The exact comparison works because a share of 3 out of 3 is a whole number.
  for (int t = 0; t < charts.KnownSet()->count(); ++t) EXPECT_EQ(charts.KnownSet()->at(t), 100.0) << t;
  // Two decimals always, as the labels write a share.
  EXPECT_EQ(charts.KnownAxis()->categories().first(), "File name: 100.00 %");
  EXPECT_EQ(charts.KnownAxis()->count(), 9);
  // First and last year are the same, so the span is a single bar with no empty neighbours.
  EXPECT_EQ(Bars(charts.Years(), charts.YearSet()), (Pairs{{"2010", 3}}));
  EXPECT_EQ(UnknownYearsText(charts), "");  // no unknown year to mention

  // Back to the first file: the same figures as a first load.
  w.Open(w.folder.Write("six.njb", SixTrackFile()));
  ExpectSixTrackFigures(charts, "loaded again");

  // A file without tracks leaves the statistics of the last load, labels
  // and charts alike.
  w.Open(w.folder.Write("empty.njb", ""));
  // The track table does become empty; only the statistics stay behind, so the two are checked
  // apart.
  ASSERT_EQ(f.Tracks().RowCount(), 0u);
  EXPECT_EQ(ui.StatisticsLabel(1)->text(), "MP3: \t3 \t(50.00 %)   \tWMA: \t1 \t(16.67 %)");
  ExpectSixTrackFigures(charts, "after a file without tracks");

  // Emptying the catalogue (as after running out of memory) empties them.
  f.ClearCatalogue();
  // Unlike the load without tracks just before, clearing the catalogue must not keep the old
  // figures.
  ExpectEmpty(charts, "after the catalogue was emptied");
}

TEST(StatisticsChartsTest, OneUnknownYearIsOneTrackAndTheYearAxisScalesInWholeTracks) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  w.Open(w.folder.Write(
      "one.njb", Record({"mp3", "A", "Alb", "Jazz", "Ann", 200, 4000000, 1, 2001, "a.mp3"}) +
                     Record({"mp3", "B", "Alb", "Jazz", "Ann", 200, 4000000, 2, std::nullopt, "b.mp3"})));
  StatisticsCharts& charts = *ui.StatisticsChartsPanel;
  EXPECT_EQ(UnknownYearsText(charts), "1 track of unknown year not shown");
  // The vertical axis has no accessor of its own in the panel, so it is taken from the chart.
  // Exactly one is expected, which makes axes[0] the scale of the bars.
  const auto axes = charts.YearView()->chart()->axes(Qt::Vertical);
  ASSERT_EQ(axes.size(), 1);
  auto* counts = qobject_cast<QValueAxis*>(axes[0]);
  ASSERT_NE(counts, nullptr);
  EXPECT_EQ(counts->min(), 0);
  // The tallest bar is one track, so the scale runs from 0 to 1 with ticks 1 apart and no
  // fractions of a track between them.
  EXPECT_EQ(counts->max(), 1);
  EXPECT_EQ(counts->tickInterval(), 1);
}

TEST(StatisticsChartsTest, TheYearAxisNamesTheYearsOfItsBarsAsManyAsFit) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  std::string file;
  // One track for each year from 1950 to 2009 gives 60 bars without gaps, so the bar at index i
  // stands for 1950 + i.
  for (int year = 1950; year < 2010; ++year)
    file += Record({"mp3", "A", "Alb", "Jazz", "Ann", 200, 4000000, 1, year, "a.mp3"});
  w.Open(w.folder.Write("sixty.njb", file));
  // The page is brought to the front and pending events are handled first, because the number of
  // names depends on the width the chart has once it is laid out.
  ui.PageControl->setCurrentIndex(kStatisticPage);
  QApplication::processEvents();
  StatisticsCharts& charts = *ui.StatisticsChartsPanel;
  ASSERT_EQ(charts.Years().size(), 60);
  QCategoryAxis* axis = charts.YearAxis();
  const QStringList names = axis->categoriesLabels();
  // Sixty names of four digits do not fit side by side in the chart's width.
  EXPECT_GT(names.size(), 3);
  EXPECT_LT(names.size(), 60);
  ASSERT_GE(names.size(), 2);
  EXPECT_EQ(names.first(), "1950");
  for (const QString& name : names) {
    // The end value of a name is its position on the axis, counted in bars. The cast drops any
    // fraction, so a value from 10 up to just below 11 points to bar 10, the year 1960.
    const auto bar = static_cast<qsizetype>(axis->endValue(name));
    ASSERT_GE(bar, 0);
    ASSERT_LT(bar, charts.Years().size());
    EXPECT_EQ(charts.Years()[bar], name) << "the name stands at its own bar";
  }
  // The names keep a blank between them.
  const double plotWidth = charts.YearView()->chart()->plotArea().width();
  // One bar takes a sixtieth of the plot's width. Names 10 bars apart in a plot 600 pixels wide
  // would stand 10 * 600 / 60 = 100 pixels apart.
  const double spacing = (axis->endValue(names[1]) - axis->endValue(names[0])) * plotWidth / 60;
  EXPECT_GT(spacing, QFontMetrics(axis->labelsFont()).horizontalAdvance("1950"));
  // Round years, a round step apart.
  const int step = names[1].toInt() - names[0].toInt();
  EXPECT_TRUE(QList<int>({1, 2, 5, 10, 20, 50}).contains(step)) << step;
  // The remainder ties the names to multiples of the step in the calendar, not to a count from the
  // first bar.
  for (const QString& name : names) EXPECT_EQ(name.toInt() % step, 0) << name.toStdString();
}

TEST(StatisticsChartsTest, YearsWithoutTracksLeaveTheirGapAndOnlyRoundYearsAreNamed) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  std::string file = Record({"mp3", "A", "Alb", "Jazz", "Ann", 200, 4000000, 1, 1959, "a.mp3"});
  for (int i = 0; i < 3; ++i)
    file += Record({"mp3", "B", "Alb", "Jazz", "Ann", 200, 4000000, 2, 1970, "b.mp3"});
  file += Record({"mp3", "C", "Alb", "Jazz", "Ann", 200, 4000000, 3, 1983, "c.mp3"});
  w.Open(w.folder.Write("gaps.njb", file));
  ui.PageControl->setCurrentIndex(kStatisticPage);
  QApplication::processEvents();
  StatisticsCharts& charts = *ui.StatisticsChartsPanel;
  // 1959 to 1983 makes 25 bars, 22 of them empty, so the distance between 1959 and 1970 is drawn
  // to scale.
  ExpectOneBarPerYear(charts, 1959, 1983, "gaps");
  EXPECT_EQ(YearsWithTracks(charts), (Pairs{{"1959", 1}, {"1970", 3}, {"1983", 1}}));
  EXPECT_EQ(charts.YearView()->accessibleDescription(), "1959: 1, 1970: 3, 1983: 1");
  const QStringList names = charts.YearAxis()->categoriesLabels();
  ASSERT_GE(names.size(), 2);
  const int step = names[1].toInt() - names[0].toInt();
  // The step is a divisor below, so it must not be 0.
  ASSERT_GT(step, 0);
  for (const QString& name : names) {
    EXPECT_EQ(name.toInt() % step, 0) << name.toStdString();
    EXPECT_EQ(charts.Years()[static_cast<qsizetype>(charts.YearAxis()->endValue(name))], name);
  }
  // 25 bars have room for a name every other year or more seldom: 1959 is
  // not one of them, 1960 and 1970 are.
  EXPECT_GE(step, 2);
  // 1959 is a multiple of neither 2, 5 nor 10, while 1960 and 1970 are multiples of all three, so
  // these checks hold for whichever of those steps the width leads to.
  EXPECT_FALSE(names.contains("1959"));
  EXPECT_TRUE(names.contains("1960"));
  EXPECT_TRUE(names.contains("1970"));
}

TEST(StatisticsChartsTest, YearsTooFarApartForABarEachStayOneBarPerYearFound) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  // A bar for every year from 1 to 2000 would make 2000 of them. For such a span the axis lists
  // only the years found, so neighbouring bars may be far more than a year apart.
  w.Open(w.folder.Write("far.njb",
                        Record({"mp3", "A", "Alb", "Jazz", "Ann", 200, 4000000, 1, 1, "a.mp3"}) +
                            Record({"mp3", "B", "Alb", "Jazz", "Ann", 200, 4000000, 2, 2000, "b.mp3"})));
  EXPECT_EQ(Bars(ui.StatisticsChartsPanel->Years(), ui.StatisticsChartsPanel->YearSet()),
            (Pairs{{"1", 1}, {"2000", 1}}));
}

TEST(StatisticsChartsTest, TheTitlesFitTheChartsAtTheDefaultSize) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  std::string file = Record({"mp3", "A", "Alb", "Jazz", "Ann", 200, 4000000, 1, 1990, "a.mp3"});
  // A year of 0 counts as unknown, so 63 of the 64 tracks go into the note and give it a number of
  // two digits.
  for (int i = 0; i < 63; ++i)
    file += Record({"mp3", "B", "Alb", "Jazz", "Ann", 200, 4000000, 2, 0, "b.mp3"});
  w.Open(w.folder.Write("unknown.njb", file));
  ui.PageControl->setCurrentIndex(kStatisticPage);
  QApplication::processEvents();
  StatisticsCharts& charts = *ui.StatisticsChartsPanel;
  EXPECT_EQ(UnknownYearsText(charts), "63 tracks of unknown year not shown");
  for (QChartView* view : {charts.CodecView(), charts.KnownView(), charts.YearView()}) {
    QChart* chart = view->chart();
    ASSERT_GT(view->width(), 0);
    EXPECT_LT(QFontMetrics(chart->titleFont()).horizontalAdvance(chart->title()), view->width())
        << chart->title().toStdString();
  }
  // The axis title is measured against the plot area and not the whole view, a tighter limit than
  // the one for the chart titles above.
  EXPECT_LT(QFontMetrics(charts.YearAxis()->titleFont()).horizontalAdvance(UnknownYearsText(charts)),
            charts.YearView()->chart()->plotArea().width());
}

TEST(StatisticsChartsTest, TheChartsSitBelowTheGroupBoxesAndWidenWithThem) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  ui.PageControl->setCurrentIndex(kStatisticPage);
  QApplication::processEvents();
  QWidget* content = ui.ScrollBox2->widget();
  StatisticsCharts& charts = *ui.StatisticsChartsPanel;
  ASSERT_EQ(charts.parentWidget(), content);
  ASSERT_TRUE(charts.isVisible());
  int boxesBottom = 0;
  // Only direct children count, as their geometry is in the content's own coordinates and can be
  // compared with that of the charts.
  for (QGroupBox* box : content->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly))
    boxesBottom = std::max(boxesBottom, box->geometry().bottom());
  // The lowest box starts at 568 and is 87 high. QRect::bottom() is the last row inside, hence the
  // 1 taken off: 654.
  EXPECT_EQ(boxesBottom, 568 + 87 - 1);
  EXPECT_GT(charts.y(), boxesBottom);
  EXPECT_EQ(charts.x(), 10);
  EXPECT_EQ(charts.width(), 443);
  EXPECT_LE(charts.geometry().bottom(), content->height() - 1);  // reached by scrolling
  for (QChartView* view : {charts.CodecView(), charts.KnownView(), charts.YearView()}) {
    EXPECT_GE(view->height(), 200) << view->objectName().toStdString();
    EXPECT_EQ(view->width(), charts.width()) << view->objectName().toStdString();
  }

  // Wide labels widen the boxes; the charts keep their width.
  StatisticsTexts wide;
  wide.fill("Unknown: \t10000000 \t(100.00 %)");
  wide[1] = "MP3: \t10000000 \t(100.00 %)   \tWMA: \t10000000 \t(100.00 %)";
  ui.ScrollBox2->Show(wide);
  const int boxWidth = content->findChild<QGroupBox*>("CodecGroupBox")->width();
  // Makes sure the long texts did widen the boxes beyond the starting 443; otherwise the equal
  // widths below would prove nothing.
  ASSERT_GT(boxWidth, 443);
  EXPECT_EQ(charts.width(), boxWidth);
  // The panel's own width is checked right after Show(), the view inside it only after pending
  // events, when its layout has run.
  QApplication::processEvents();
  EXPECT_EQ(charts.YearView()->width(), boxWidth);
  EXPECT_LE(charts.geometry().right(), content->width() - 1);
}

TEST(StatisticsChartsTest, ColoursComeFromThePaletteAndFollowItIntoADarkTheme) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  w.Open(w.folder.Write("six.njb", SixTrackFile()));
  StatisticsCharts& charts = *ui.StatisticsChartsPanel;
  // Taken before the first change, since this is the palette that has to come back at the end.
  const QPalette before = QApplication::palette();

  QPalette dark;
  dark.setColor(QPalette::Window, QColor(32, 32, 36));
  dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
  dark.setColor(QPalette::Base, QColor(20, 20, 22));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  dark.setColor(QPalette::Mid, QColor(90, 90, 96));
  dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
  dark.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
  QApplication::setPalette(dark);
  QApplication::processEvents();

  // The palette belongs to the whole application and would carry over into later tests. A
  // destructor puts it back even when an ASSERT leaves the test early, and it runs before the
  // window is destroyed, as it is declared after it.
  struct Restore {
    QPalette palette;
    ~Restore() {
      QApplication::setPalette(palette);
      QApplication::processEvents();
    }
  } restore{before};

  const QColor window = charts.palette().color(QPalette::Window);
  const QColor text = charts.palette().color(QPalette::WindowText);
  ASSERT_EQ(window, QColor(32, 32, 36));  // the application's palette reached the charts
  for (QChartView* view : {charts.CodecView(), charts.KnownView(), charts.YearView()}) {
    const std::string name = view->objectName().toStdString();
    QChart* chart = view->chart();
    EXPECT_EQ(chart->backgroundBrush().color(), window) << name;
    EXPECT_EQ(chart->titleBrush().color(), text) << name;
    EXPECT_EQ(chart->legend()->labelColor(), text) << name;
    for (QAbstractAxis* axis : chart->axes()) EXPECT_EQ(axis->labelsColor(), text) << name;
  }
  EXPECT_EQ(charts.KnownSet()->color(), QColor(42, 130, 218));
  EXPECT_EQ(charts.YearSet()->color(), QColor(42, 130, 218));
  EXPECT_EQ(charts.KnownSet()->labelColor(), QColor(255, 255, 255));  // inside the bar
  // The slices differ from each other and stand out from the dark window.
  const QList<QPieSlice*> slices = charts.CodecSeries()->slices();
  ASSERT_EQ(slices.size(), 4);
  for (int i = 0; i < slices.size(); ++i) {
    // The window colour has a lightness of (32 + 36) / 2 = 34, so each slice must be lighter than
    // 124 on the scale to 255.
    EXPECT_GT(slices[i]->color().lightness() - window.lightness(), 90) << i;
    // With j below i, each pair of the four slices is compared once, six in all.
    for (int j = 0; j < i; ++j) EXPECT_NE(slices[i]->color(), slices[j]->color()) << i << " " << j;
  }

  // A light palette brings dark text and a light background back.
  QPalette light;
  light.setColor(QPalette::Window, QColor(240, 240, 240));
  light.setColor(QPalette::WindowText, QColor(0, 0, 0));
  light.setColor(QPalette::Highlight, QColor(200, 60, 30));
  // A second change needs no guard of its own: `restore` still holds the palette from before both.
  QApplication::setPalette(light);
  QApplication::processEvents();
  EXPECT_EQ(charts.YearView()->chart()->backgroundBrush().color(), QColor(240, 240, 240));
  EXPECT_EQ(charts.YearView()->chart()->titleBrush().color(), QColor(0, 0, 0));
  EXPECT_EQ(charts.YearSet()->color(), QColor(200, 60, 30));
  // The window's lightness is 240 here, so each slice must now be darker than 180; the slice
  // colours have to follow the background in both directions.
  for (QPieSlice* slice : charts.CodecSeries()->slices())
    EXPECT_GT(QColor(240, 240, 240).lightness() - slice->color().lightness(), 60);
}

}  // namespace
}  // namespace quenlor::app
