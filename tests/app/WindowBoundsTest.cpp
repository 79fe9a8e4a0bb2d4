// The fit of stored window bounds onto the screen's free area: moved first,
// shrunk only where larger than the area, never below 380 x 200 outside,
// and no overflow for any stored integer.
#include <gtest/gtest.h>

#include <climits>

#include "app/WindowBounds.h"

namespace quenlor::app {
namespace {

// Held as 64-bit values, so kMax * 4 and kMin * 4 in the last row are formed without overflowing
// int.
constexpr std::int64_t kMin = INT_MIN;
constexpr std::int64_t kMax = INT_MAX;

// Each row gives stored bounds, a free area and a frame, with the outer rectangle that must come
// out. A window that fits keeps its size and is pushed back by the overhang: 512 wide on a 1280
// screen, its left edge can be at most 1280 - 512 = 768, and 482 high on 1024, its top at most
// 542. How far off it was stored makes no difference.
TEST(WindowBoundsTest, MovesOntoTheAreaFirstAndShrinksOnlyWhatIsLarger) {
  const QRect screen(0, 0, 1280, 1024);
  // The bottom edge stays at 24 + 1000 = 1024; what changes is the lowest allowed top, so a stored
  // top of 0 becomes 24.
  const QRect belowPanel(0, 24, 1280, 1000);  // a panel along the top
  // An area that does not begin at 0: its right edge is 1280 + 1024 = 2304, which puts a 512 wide
  // window at 1792 at most.
  const QRect secondScreen(1280, 0, 1024, 768);
  // A 506 x 480 window still fits here, so it is moved to 640 - 506 = 134 and 512 - 480 = 32 and
  // keeps its size.
  const QRect scale2(0, 0, 640, 512);  // 1280 x 1024 pixels at scale 2
  const QMargins none;
  // Left, top, right, bottom. The stored size already includes the frame, so the framed row
  // expects the same outer rectangle as a frameless window would get.
  const QMargins openbox(1, 21, 1, 5);
  struct Case {
    const char* what;
    StoredBounds stored;
    QRect area;
    QMargins frame;
    QRect outer;
    // Set when the stored size was larger than what came out. Raising a size to the minimum leaves
    // both flags false, even where the area itself is below the minimum.
    bool widthShrunk;
    bool heightShrunk;
  } cases[] = {
      {"inside stays", {100, 100, 512, 482}, screen, none, {100, 100, 512, 482}, false, false},
      {"exactly the area", {0, 0, 1280, 1024}, screen, none, {0, 0, 1280, 1024}, false, false},
      {"right edge, partly off", {1200, 10, 512, 482}, screen, none, {768, 10, 512, 482}, false, false},
      {"right edge, wholly off", {5000, 10, 512, 482}, screen, none, {768, 10, 512, 482}, false, false},
      {"bottom edge, partly off", {10, 950, 512, 482}, screen, none, {10, 542, 512, 482}, false, false},
      {"bottom edge, wholly off", {10, 9000, 512, 482}, screen, none, {10, 542, 512, 482}, false, false},
      {"left edge, partly off", {-295, 10, 380, 200}, screen, none, {0, 10, 380, 200}, false, false},
      {"left edge, wholly off", {-6000, 10, 512, 482}, screen, none, {0, 10, 512, 482}, false, false},
      {"top edge, partly off", {10, -100, 512, 482}, screen, none, {10, 0, 512, 482}, false, false},
      {"top edge, wholly off", {10, -6000, 512, 482}, screen, none, {10, 0, 512, 482}, false, false},
      {"top under a panel", {10, 0, 512, 482}, belowPanel, none, {10, 24, 512, 482}, false, false},
      {"off every edge and larger", {-400, -300, 5000, 5000}, screen, none, {0, 0, 1280, 1024}, true, true},
      {"wider only", {100, 100, 5000, 482}, screen, none, {0, 100, 1280, 482}, true, false},
      {"higher only", {100, 100, 512, 5000}, screen, none, {100, 0, 512, 1024}, false, true},
      {"one pixel wider", {0, 0, 1281, 482}, screen, none, {0, 0, 1280, 482}, true, false},
      {"below the minimum", {10, 10, 1, 1}, screen, none, {10, 10, 380, 200}, false, false},
      {"negative sizes", {10, 10, -50, -7}, screen, none, {10, 10, 380, 200}, false, false},
      {"on a second screen", {2000, 300, 512, 482}, secondScreen, none, {1792, 286, 512, 482}, false, false},
      {"scale 2, an ordinary file", {384, 271, 506, 480}, scale2, none, {134, 32, 506, 480}, false, false},
      {"scale 2, larger", {0, 0, 1000, 1000}, scale2, none, {0, 0, 640, 512}, true, true},
      {"area below the minimum", {50, 50, 1, 1}, QRect(0, 0, 300, 150), none, {0, 0, 380, 200}, false, false},
      {"with a frame", {1200, 950, 512, 482}, screen, openbox, {768, 542, 512, 482}, false, false},
      {"extremes, low edges and huge sizes",
       {kMin, kMin, kMax, kMax},
       screen,
       openbox,
       {0, 0, 1280, 1024},
       true,
       true},
      {"extremes, high edges and lowest sizes",
       {kMax, kMax, kMin, kMin},
       screen,
       openbox,
       {900, 824, 380, 200},
       false,
       false},
      {"extremes beyond int",
       {kMax * 4, kMin * 4, kMax * 4, kMin * 4},
       screen,
       none,
       {0, 0, 1280, 200},
       true,
       false},
  };
  for (const Case& c : cases) {
    const FittedBounds fitted = FitWindowBounds(c.stored, c.area, c.frame);
    EXPECT_EQ(fitted.outer, c.outer) << c.what;
    // The expected client area comes from the table's rectangle and not from the fitted one, so a
    // wrong outer result cannot hide a wrong client. With the openbox frame, 768, 542, 512 x 482
    // outside leaves 769, 563, 510 x 456 inside.
    EXPECT_EQ(fitted.client, c.outer.marginsRemoved(c.frame)) << c.what;
    EXPECT_EQ(fitted.widthShrunk, c.widthShrunk) << c.what;
    EXPECT_EQ(fitted.heightShrunk, c.heightShrunk) << c.what;
    // A 300 x 150 area cannot hold the 380 x 200 minimum, which wins there, so containment is
    // required just where the minimum fits.
    if (c.area.width() >= 380 && c.area.height() >= 200) {
      EXPECT_TRUE(c.area.contains(fitted.outer)) << c.what;
    }
  }
}

// The frame counts towards the minimum instead of being added to it. Only a frame that leaves no
// client pixel raises it: 200 + 1 + 200 = 401 wide and 150 + 1 + 60 = 211 high.
TEST(WindowBoundsTest, TheMinimumIsTheOuterSizeWithTheRealFrame) {
  EXPECT_EQ(MinimumOuterSize(QMargins()), QSize(380, 200));
  EXPECT_EQ(MinimumOuterSize(QMargins(4, 23, 4, 4)), QSize(380, 200));
  // A frame wider than the minimum still leaves one pixel of client.
  EXPECT_EQ(MinimumOuterSize(QMargins(200, 150, 200, 60)), QSize(401, 211));
  // The outer size is raised to 380 x 200, and the client is what the frame leaves: 380 - 8 = 372
  // and 200 - 27 = 173.
  const FittedBounds fitted = FitWindowBounds({0, 0, 1, 1}, QRect(0, 0, 800, 600), QMargins(4, 23, 4, 4));
  EXPECT_EQ(fitted.client.size(), QSize(372, 173));
}

}  // namespace
}  // namespace quenlor::app
