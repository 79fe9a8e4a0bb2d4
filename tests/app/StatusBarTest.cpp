// The status bar alone: where the progress bar goes as the count panels
// widen, and the names it gives assistive tools.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <array>
#include <set>

#include "app/StatusBar.h"
#include "controls/ProgBar.h"
#include "support/Application.h"

namespace quenlor::app {
namespace {

struct PlaceCase {
  const char* name;
  int barWidth;
  const char* firstText;  // on panel 0; the others stay empty
};

class StatusBarPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

// The progress bar starts 4 pixels right of the count panels, however wide
// they have grown, and ends 16 pixels short of the bar's right end (the
// grip's place).
TEST_P(StatusBarPlaceTest, TheProgressBarFollowsTheCountPanels) {
  quenlor::testing::EnsureApplication();
  const PlaceCase& c = GetParam();
  WindowStatusBar bar;
  bar.resize(c.barWidth, WindowStatusBar::kHeight);
  bar.SetText(0, QString::fromLatin1(c.firstText));
  int panels = 0;
  for (std::size_t i = 0; i < WindowStatusBar::kCountPanels; ++i) {
    EXPECT_EQ(bar.Panels[i]->x(), panels) << i;
    panels += bar.Panels[i]->width() + 2;  // two pixels between panels
  }
  EXPECT_GE(bar.Panels[0]->width() + 2, WindowStatusBar::kPanelWidth);
  EXPECT_EQ(bar.ProgBar->geometry(), QRect(panels + 4, 4, std::max(0, c.barWidth - panels - 20), 13));
  EXPECT_EQ(bar.Panels[WindowStatusBar::kCountPanels]->x(), panels);
  EXPECT_EQ(bar.Text(0), QString::fromLatin1(c.firstText));
}

void PrintTo(const PlaceCase& c, std::ostream* os) {
  *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusBarPlaceTest,
    ::testing::Values(PlaceCase{"Empty", 600, ""}, PlaceCase{"Short", 600, "Tracks: 3"},
                      PlaceCase{"WidenedFirst", 900, "Tracks: 123456789012 of 123456789012"},
                      PlaceCase{"NoRoomLeft", 330, "Tracks: 123456789012 of 123456789012"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatusBarTest, NamesItsPanelsAfterThePagesTheyCount) {
  quenlor::testing::EnsureApplication();
  WindowStatusBar bar;
  const char* const expected[] = {"Number of tracks", "Number of albums", "Number of artists",
                                  "Number of genres"};
  ASSERT_EQ(std::size(expected), WindowStatusBar::kCountPanels);
  for (std::size_t i = 0; i < WindowStatusBar::kCountPanels; ++i)
    EXPECT_EQ(bar.Panels[i]->accessibleDescription(), QString::fromLatin1(expected[i])) << i;
  EXPECT_EQ(bar.ProgBar->accessibleName(), QStringLiteral("Progress"));
}

// The forms a narrowed count may take, from the whole text down: the tight
// form, that without its word, the count alone. Anything else shown (a cut
// digit, an ellipsis) is a fault.
// Resizes the shown bar and lets it lay its panels out.
void Resize(WindowStatusBar& bar, int width) {
  bar.resize(width, WindowStatusBar::kHeight);
  QCoreApplication::processEvents();
  ASSERT_EQ(bar.width(), width);
}

struct CountForms {
  QString whole, tight, noWord, count;
  int Level(const QString& shown) const {
    const QString forms[] = {whole, tight, noWord, count};
    for (int level = 0; level < 4; ++level)
      if (shown == forms[level]) return level;
    return -1;
  }
};

const CountForms kMillion[] = {
    {"Tracks: 95930 of 1000000", "Tracks: 95930/1000000", "95930/1000000", "95930"},
    {"Albums: 3715 of 47918", "Albums: 3715/47918", "3715/47918", "3715"},
    {"Artists: 130 of 14785", "Artists: 130/14785", "130/14785", "130"},
    {"Genres: 0 of 33", "Genres: 0/33", "0/33", "0"},
};

// From wide to far narrower than the window can be: every panel shows one
// of its forms, whole and inside its frame; words go before totals, and a
// narrower bar never shows a longer form.
TEST(StatusBarTest, NarrowedCountsDropWordsThenTotalsButNeverADigit) {
  quenlor::testing::EnsureApplication();
  WindowStatusBar bar;
  bar.show();
  Resize(bar, 1000);
  for (int i = 0; i < 4; ++i) bar.SetText(i, kMillion[i].whole, kMillion[i].tight);
  std::array<int, 4> previous{};
  std::set<int> levelsSeen;
  for (int width : {1000, 700, 560, 480, 420, 372, 330, 300, 260, 200}) {
    SCOPED_TRACE(width);
    Resize(bar, width);
    int right = 0;
    int most = 0, least = 3;
    for (std::size_t i = 0; i < 4; ++i) {
      const QLabel* panel = bar.Panels[i];
      const QString shown = panel->text();
      const int level = kMillion[i].Level(shown);
      ASSERT_GE(level, 0) << shown.toStdString();
      levelsSeen.insert(level);
      EXPECT_GE(level, previous[i]) << i;
      previous[i] = level;
      most = std::max(most, level);
      least = std::min(least, level);
      EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(shown) + 2) << i;
      EXPECT_GE(panel->x(), right) << i;
      right = panel->geometry().right() + 1;
      EXPECT_EQ(bar.Text(static_cast<int>(i)), kMillion[i].whole);
      EXPECT_EQ(panel->toolTip(), level == 0 ? QString() : kMillion[i].whole) << i;
      EXPECT_EQ(panel->accessibleName(), level == 0 ? QString() : kMillion[i].whole) << i;
    }
    // No total dropped while another panel still shows its word.
    if (most == 3) {
      EXPECT_GE(least, 2);
    }
    if (width == 1000) {
      EXPECT_EQ(most, 0);
    }
    if (previous != std::array<int, 4>{3, 3, 3, 3}) {
      EXPECT_LE(right + 22, width);
    }
  }
  // The table went through every form on its way down.
  EXPECT_EQ(levelsSeen, (std::set<int>{0, 1, 2, 3}));

  // Room again: the whole texts come back.
  Resize(bar, 1000);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(bar.Panels[i]->text(), kMillion[i].whole) << i;
}

// A plain count has no tight form: short of room it loses its word alone.
TEST(StatusBarTest, APlainCountShortOfRoomLosesItsWordOnly) {
  quenlor::testing::EnsureApplication();
  WindowStatusBar bar;
  bar.show();
  Resize(bar, 140);
  bar.SetText(0, QStringLiteral("Tracks: 1000000"));
  EXPECT_EQ(bar.Panels[0]->text(), "1000000");
  EXPECT_EQ(bar.Panels[0]->toolTip(), "Tracks: 1000000");
  Resize(bar, 600);
  EXPECT_EQ(bar.Panels[0]->text(), "Tracks: 1000000");
  EXPECT_TRUE(bar.Panels[0]->toolTip().isEmpty());
}

}  // namespace
}  // namespace quenlor::app
