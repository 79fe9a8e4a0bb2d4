// Counts and statistics are shown whole: status panels widen to their text,
// the Statistics group boxes widen to their widest label, and no label
// touches its box's title or leaves its box.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QSizeGrip>
#include <QTextLayout>
#include <cstdint>
#include <limits>

#include "AppTestSupport.h"
#include "app/TabLabel.h"
#include "controls/ProgBar.h"
#include "views/Statistics.h"

namespace quenlor::app {
namespace {

using testing::WindowUnderTest;

// The width the text takes when drawn as the label draws it.
double DrawnWidth(const TabLabel& label) {
  QTextLayout layout(label.text(), label.font());
  QTextOption option(Qt::AlignLeft | Qt::AlignTop);
  option.setTabStopDistance(label.TabStop());
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(100000);
  layout.endLayout();
  return line.naturalTextWidth();
}

// The panel's text fits inside its sunken frame with a pixel to spare on
// each side.
void ExpectPanelShowsItsText(const QLabel* panel) {
  const int text = panel->fontMetrics().horizontalAdvance(panel->text());
  EXPECT_GE(panel->contentsRect().width(), text + 2) << panel->text().toStdString();
}

TEST(FitTest, StatusPanelsOfAMillionTracksShowTheirWholeText) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  // What a load of 1,000,000 generated tracks writes (gen-cache --tracks 1000000).
  const QString texts[] = {QStringLiteral("Tracks: 1000000"), QStringLiteral("Albums: 47815"),
                           QStringLiteral("Artists: 14735"), QStringLiteral("Genres: 33")};
  for (int i = 0; i < 4; ++i) ui.StatusBar->SetText(i, texts[i]);
  int right = 0;
  for (int i = 0; i < 4; ++i) {
    const QLabel* panel = ui.StatusPanels[static_cast<std::size_t>(i)];
    EXPECT_EQ(panel->text(), texts[i]);
    ExpectPanelShowsItsText(panel);
    EXPECT_GE(panel->width(), 78) << i;
    EXPECT_GE(panel->x(), right) << i;  // side by side, none over the next
    right = panel->geometry().right() + 1;
  }
  // A text that fits keeps the design width.
  EXPECT_EQ(ui.StatusPanels[3]->width(), 78);
  EXPECT_EQ(ui.StatusPanels[3]->x(), ui.StatusPanels[2]->geometry().right() + 3);
  // The progress bar starts 4 pixels after the four panels and stops 20 short
  // of the bar's end.
  const int w4 = ui.StatusPanels[3]->geometry().right() + 3;
  EXPECT_GT(w4, 320);
  EXPECT_EQ(ui.ProgBar->geometry(), QRect(w4 + 4, 4, ui.StatusBar->width() - w4 - 20, 13));
  EXPECT_GE(ui.ProgBar->x(), ui.StatusPanels[3]->geometry().right());

  // Back to short texts: back to 80 pixels each.
  for (int i = 0; i < 4; ++i) ui.StatusBar->SetText(i, QStringLiteral("Tracks: 3"));
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(ui.StatusPanels[static_cast<std::size_t>(i)]->geometry(), QRect(80 * i, 2, 78, 17));
  EXPECT_EQ(ui.ProgBar->geometry(), QRect(324, 4, ui.StatusBar->width() - 340, 13));
}

TEST(FitTest, AHundredThousandTracksAreReadWholeToo) {
  WindowUnderTest w;
  for (const char* text : {"Tracks: 100000", "Tracks: 99999", "Albums: 100000", "Tracks: 4294967295"}) {
    w.ui.StatusBar->SetText(0, QString::fromLatin1(text));
    ExpectPanelShowsItsText(w.ui.StatusPanels[0]);
  }
}

// While a find narrows a million tracks, the four counts "n of m" are wider
// than the window's default width: the panels take the tight form "n/m",
// and in a narrower window the widest drop their word, then their total; the whole
// text stays readable in the tooltip and to assistive tools, the panels never
// overlap and the size grip stays free.
TEST(FitTest, NarrowedCountsOfAMillionTracksGiveWayInOrderAndStayReadable) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  const QString whole[] = {QStringLiteral("Tracks: 118952 of 1000000"),
                           QStringLiteral("Albums: 2964 of 47918"), QStringLiteral("Artists: 130 of 14785"),
                           QStringLiteral("Genres: 0 of 33")};
  const QString tight[] = {QStringLiteral("Tracks: 118952/1000000"), QStringLiteral("Albums: 2964/47918"),
                           QStringLiteral("Artists: 130/14785"), QStringLiteral("Genres: 0/33")};
  for (int i = 0; i < 4; ++i) ui.StatusBar->SetText(i, whole[i], tight[i]);

  const auto expectSideBySide = [&](const char* what, bool designWidth = true) {
    int right = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const QLabel* panel = ui.StatusPanels[i];
      EXPECT_GE(panel->x(), right) << what << " " << i;
      if (designWidth) {
        EXPECT_GE(panel->width(), 78) << what << " " << i;
      }
      right = panel->geometry().right() + 1;
      EXPECT_EQ(ui.StatusText(static_cast<int>(i)), whole[i]) << what;
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(const_cast<QLabel*>(panel));
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->text(QAccessible::Name), whole[i]) << what << " " << i;
      EXPECT_EQ(panel->toolTip(), panel->text() == whole[i] ? QString() : whole[i]) << what << " " << i;
    }
    EXPECT_LE(right + 22, ui.StatusBar->width()) << what;
    EXPECT_LE(right, ui.SizeGrip->x()) << what;
    EXPECT_GE(ui.ProgBar->x(), right) << what;
    EXPECT_GE(ui.ProgBar->width(), 0) << what;
  };

  // The default width has no room for the whole texts.
  int wholeWidth = 0;
  for (const QString& text : whole)
    wholeWidth +=
        ui.StatusPanels[0]->fontMetrics().horizontalAdvance(text) + 2 * ui.StatusPanels[0]->frameWidth() + 10;
  ASSERT_GT(wholeWidth + 24, ui.StatusBar->width());
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ui.StatusPanels[i]->text(), tight[i]) << i;
    ExpectPanelShowsItsText(ui.StatusPanels[i]);
  }
  expectSideBySide("default width");

  // Wide enough again: the whole texts come back.
  f.resize(900, f.height());
  QCoreApplication::processEvents();
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ui.StatusPanels[i]->text(), whole[i]) << i;
    ExpectPanelShowsItsText(ui.StatusPanels[i]);
  }
  expectSideBySide("wide");

  // The narrowest window: the widest panels drop their word, and then their
  // total; no count is cut.
  f.resize(f.minimumSize());
  QCoreApplication::processEvents();
  int dropped = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const QString text = ui.StatusPanels[i]->text();
    ExpectPanelShowsItsText(ui.StatusPanels[i]);
    if (text == tight[i]) continue;
    ++dropped;
    const QString noWord = tight[i].mid(tight[i].indexOf(QStringLiteral(": ")) + 2);
    EXPECT_TRUE(text == noWord || text == noWord.left(noWord.indexOf(QChar('/')))) << text.toStdString();
  }
  EXPECT_GE(dropped, 1);
  expectSideBySide("narrowest", false);

  // An ordinary count never takes a tight form.
  f.resize(512, f.height());
  ui.StatusBar->SetText(0, QStringLiteral("Tracks: 1000000"));
  EXPECT_EQ(ui.StatusPanels[0]->text(), "Tracks: 1000000");
}

// Rows for a catalogue of `n` tracks: codecs split among the four classes,
// every tag present, so each count is a six- or seven-figure number.
TrackTable Catalogue(std::size_t n) {
  TrackTable table;
  table.Reserve(n);
  const std::string_view codecs[] = {"mp3", "WMA", "wav", "ogg"};
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view row[] = {i % 7 ? "Album" : "(none)",
                                    "Title",
                                    "Artist",
                                    "Genre",
                                    "1",
                                    "00:03:00",
                                    "4000",
                                    codecs[i % 4],
                                    "128",
                                    "2001",
                                    i % 5 ? "a.mp3" : "<Unknown>"};
    table.AppendRow(row);
  }
  return table;
}

// Every label's whole text lies inside its box, below the title and frame
// line, and the boxes keep their places and order.
void ExpectStatisticsShownWhole(TMainForm& f, const char* what) {
  const testing::WindowParts ui(f);
  QWidget* content = ui.ScrollBox2->widget();
  const auto boxes = content->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(boxes.size(), 11);
  const int tops[] = {8, 78, 128, 178, 228, 278, 328, 398, 468, 518, 568};
  const int heights[] = {67, 47, 47, 47, 47, 47, 67, 67, 47, 47, 87};
  const int width = boxes[0]->width();
  EXPECT_GE(width, 443) << what;
  for (int b = 0; b < 11; ++b) {
    QGroupBox* box = boxes[b];
    EXPECT_EQ(box->geometry(), QRect(10, tops[b], width, heights[b])) << what << " " << b;
    EXPECT_LE(box->geometry().right(), content->width() - 1) << what;
    const QRect inside = box->contentsRect();
    int previousTop = -1;
    for (TabLabel* label : box->findChildren<TabLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
      const std::string name = label->objectName().toStdString();
      EXPECT_GE(label->width(), DrawnWidth(*label)) << what << " " << name;
      EXPECT_EQ(label->x(), 8) << name;
      EXPECT_GE(label->y(), 20) << name;
      // Clear of the title and the frame's top line by a pixel at least.
      EXPECT_GT(label->y(), inside.top()) << what << " " << name;
      EXPECT_LE(label->geometry().right(), inside.right()) << what << " " << name;
      EXPECT_LE(label->geometry().bottom(), inside.bottom()) << what << " " << name;
      if (previousTop >= 0) {
        EXPECT_EQ(label->y(), previousTop + 20) << name;
      }
      previousTop = label->y();
    }
  }
}

TEST(FitTest, StatisticsOfAMillionTracksAreShownWhole) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  ExpectStatisticsShownWhole(f, "empty");
  EXPECT_EQ(ui.ScrollBox2->widget()->findChild<QGroupBox*>("CodecGroupBox")->width(), 443);

  TrackTable tracks = Catalogue(1000000);
  tracks.TotalSeconds = 180 * 1000000LL;
  tracks.TotalBytes = 4096000 * 1000000LL;
  const StatisticsTexts texts = BuildStatisticsTexts(tracks);
  ASSERT_EQ(texts[1], "MP3: \t250000 \t(25.00 %)   \tWMA: \t250000 \t(25.00 %)");
  ui.ScrollBox2->Show(texts);
  ExpectStatisticsShownWhole(f, "a million tracks");
  EXPECT_GT(ui.StatisticsLabel(1)->width(), 443 - 16);  // the line that was cut

  // Even three tracks give a codec line wider than the design's box.
  ui.ScrollBox2->Show(BuildStatisticsTexts(Catalogue(3)));
  ExpectStatisticsShownWhole(f, "three tracks");
  // Without texts the boxes come back to their design width.
  ui.ScrollBox2->Show(BuildStatisticsTexts(TrackTable()));
  EXPECT_EQ(ui.ScrollBox2->widget()->findChild<QGroupBox*>("CodecGroupBox")->width(), 443);
  ExpectStatisticsShownWhole(f, "no texts");
}

TEST(FitTest, TheWidestFiguresTheStatisticsCanProduceAreShownWhole) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  // Sizes and lengths are signed 32-bit in the file, so a million tracks
  // reach totals of +-2^31 * 10^6: the widest averages, bitrates and totals.
  TrackTable tracks = Catalogue(1000000);
  const std::int64_t extreme = std::int64_t{std::numeric_limits<std::int32_t>::min()} * 1000000;
  for (auto [seconds, bytes] : {std::pair<std::int64_t, std::int64_t>{1, extreme},
                                {extreme, extreme},
                                {-1, -extreme},
                                {extreme, 1}}) {
    tracks.TotalSeconds = seconds;
    tracks.TotalBytes = bytes;
    ui.ScrollBox2->Show(BuildStatisticsTexts(tracks));
    ExpectStatisticsShownWhole(f, "extreme totals");
  }
  // Each count and share at its widest at once, which no one catalogue gives.
  StatisticsTexts widest;
  const std::string unknown = "Unknown: \t10000000 \t(100.00 %)";
  widest.fill(unknown);
  widest[1] = "MP3: \t10000000 \t(100.00 %)   \tWMA: \t10000000 \t(100.00 %)";
  widest[2] = "WAV: \t10000000 \t(100.00 %)   \tOther: \t10000000 \t(100.00 %)";
  widest[8] = "Average: \t-23:59:59";
  widest[10] = "Average: \t-2097152  kByte";
  widest[12] = "Known:      \t10000000 \t(100.00 %)";
  widest[13] = "Average Bitrate: \t-17179869184000.0  kbit/sec";
  widest[14] = "Length:     \t-596523235555  hours    -59  min    -59  sec";
  widest[15] = "Size: \t\t-2048000000000.0  MByte";
  ui.ScrollBox2->Show(widest);
  ExpectStatisticsShownWhole(f, "widest");
}

}  // namespace
}  // namespace quenlor::app
