// The status bar alone: where the progress bar goes as the count panels
// widen, and the names it gives assistive tools.
#include <gtest/gtest.h>

#include <QLabel>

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

}  // namespace
}  // namespace quenlor::app
