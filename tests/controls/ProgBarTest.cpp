/*
 * Checks which pixels TProgBar paints and when it paints them. A BarCase describes one bar:
 * Configure puts it into a widget, Render grabs the painted image, and ExpectedBar works out the
 * same picture in integers, so that SameImage can compare the two pixel by pixel. Some tests hold
 * colours computed by hand instead, which keeps the model itself in check. The last tests put a
 * bar into a shown window and compare PaintCount before and after a setter: position setters paint
 * before they return, the others leave the painting to the event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/ProgBar.h"

namespace quenlor {
namespace {

// 64 bits would not do: a 53-bit mantissa times a pixel count, or a colour channel shifted left by
// 53 or more, needs the wider type. __extension__ keeps pedantic builds quiet about the
// non-standard __int128.
__extension__ typedef __int128 Int128;

// ---------------------------------------------------------------------------
// An independent model of the bar, in exact integer arithmetic: every double
// is taken apart into mantissa and exponent, so products and sums are formed
// without any rounding.

struct Rgb {
  // Plain ints, not bytes, so that adding or subtracting 96 for the raised edges can leave 0..255
  // before it is clamped.
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// A TColor holds red in the low byte, then green, then blue. Yellow, 0x00FFFF, therefore gives
// {255, 255, 0}.
Rgb ChannelsOf(TColor c) {
  return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
}

// x == mantissa * 2^exponent exactly.
void Split(double x, std::int64_t& mantissa, int& exponent) {
  // frexp gives x = f * 2^e with f in [0.5, 1). A double has 53 significant bits, so f * 2^53 is a
  // whole number and the cast loses nothing. For 0.5, f is 0.5 and e is 0, which gives mantissa
  // 2^52 and exponent -53.
  int e = 0;
  const double f = std::frexp(x, &e);
  mantissa = std::int64_t(std::ldexp(f, 53));
  exponent = e - 53;
}

// trunc(x * n) of the exact product.
std::int64_t ExactTruncTimes(double x, std::int64_t n) {
  std::int64_t m = 0;
  int ex = 0;
  Split(x, m, ex);
  // For x = 0.37 and n = 100 this product stands for a value just below 37, and the division
  // further down cuts it to 36. A product of doubles could round up to 37 first and hide that.
  const Int128 p = Int128(m) * n;
  if (ex >= 0) return std::int64_t(p * (Int128(1) << ex));
  // The mantissa is below 2^53 and n at most 2^63 in size, so the product stays within 2^116. A
  // divisor of 2^120 or more leaves 0, and returning here also avoids a shift wider than the type.
  if (-ex >= 120) return 0;
  return std::int64_t(p / (Int128(1) << -ex));  // integer division truncates toward zero
}

// trunc((c2 - c1) * d + c1) of the exact value, 0 <= d < 1.
int ExactBlend(int c1, int c2, double d) {
  if (d == 0) return c1;
  std::int64_t m = 0;
  int ex = 0;
  Split(d, m, ex);
  // d < 1 makes the exponent -53 or lower, so k is at least 53 and the shifts below are by a
  // positive count. The smallest d in the cases, 1/640 in the wide bar, gives k = 62.
  const int k = -ex;
  // Both terms are brought to the common denominator 2^k before they are added, so the sum is
  // exact. The result lies between c1 and c2, hence not below zero, and the right shift truncates
  // just as a cast of the exact value would.
  const Int128 scaled = Int128(c1) * (Int128(1) << k) + Int128(c2 - c1) * m;  // never negative
  return int(scaled >> k);
}

// The defaults are those of a new TProgBar, apart from its label, so a case spells out just the
// leading members it needs. The cases are positional initialisers: reordering or inserting members
// here silently changes what they mean wherever the types still fit.
struct BarCase {
  std::string name;
  int w = 101, h = 15;
  int min = 0, max = 100, lo = 0, hi = 0;
  int blockSize = 10, blockLine = 2;
  bool blocks3D = false, horizontal = true;
  TColor color1 = clYellow, color2 = clRed, back = clWhite;
};

// Lets GoogleTest print the case's name when a parameterised test fails, instead of a dump of its
// bytes.
std::ostream& operator<<(std::ostream& os, const BarCase& c) {
  return os << c.name;
}

// The three-argument QColor is opaque, so an expected pixel has alpha 255 and differs from one the
// paint left transparent, whatever its colour.
QColor Q(const Rgb& c) {
  return QColor(c.r, c.g, c.b);
}

// The pixels the bar must show, label left out.
QImage ExpectedBar(const BarCase& c, const Rgb& back) {
  // Everything up to the image is computed along the bar's length alone. Orientation comes back in
  // when edges are shaded and when pixels are placed.
  const int len = c.horizontal ? c.w : c.h;
  // These values stay when Min equals Max, where a ratio would divide by zero. Both ends then fall
  // on the same pixel, and a span whose ends coincide draws nothing.
  double rLo = 1000, rHi = 1000;
  if (c.min != c.max) {
    // The subtraction is done in 64 bits because INT_MAX - INT_MIN overflows an int. A reversed
    // range works too: with Min 100 and Max 0, position 30 gives -70 / -100 = 0.7.
    const double range = double(std::int64_t(c.max) - c.min);
    rLo = double(std::int64_t(c.lo) - c.min) / range;
    rHi = double(std::int64_t(c.hi) - c.min) / range;
  }
  // Scaling by len - 1 puts Max on the last pixel: on 101 pixels, position 50 of 0..100 is pixel
  // 50 and position 100 is pixel 100.
  std::int64_t s = ExactTruncTimes(rLo, len - 1);
  std::int64_t e = ExactTruncTimes(rHi, len - 1);
  if (s > e) std::swap(s, e);

  // One step along the bar, seen across it: pen fills the middle, while startPixel is the top
  // pixel of a horizontal bar or the left one of a vertical bar.
  struct Line {
    Rgb pen, startPixel, endPixel;  // endPixel: bottom (horizontal) or right (vertical)
  };
  std::vector<Line> lines(std::size_t(len), Line{back, back, back});
  // Both ends belong to the span, yet equal ends draw nothing instead of one line. Position 5 of
  // 0..1000 on 101 pixels truncates 0.5 to 0, the same pixel as position 0, so just the background
  // shows.
  if (s != e) {
    const Rgb c1 = ChannelsOf(c.color1), c2 = ChannelsOf(c.color2);
    // Positions outside Min..Max put s or e off the bar. The loop is clamped to real pixels, while
    // s and e keep their values for the edge tests below, so an end that lies off the bar gets no
    // raised edge.
    for (std::int64_t i = std::max<std::int64_t>(s, 0); i <= std::min<std::int64_t>(e, len - 1); ++i) {
      Rgb pen = back, light = back, dark = back;
      // Blocks are counted from pixel 0 and not from s, so moving PosLo does not shift the
      // pattern. With blocks of 8 and 2 gap lines, remainders 0 and 1 are gap, 2 starts the block
      // and 7 ends it.
      const std::int64_t m = i % c.blockSize;
      // A gap at least as wide as the block leaves background throughout, as in the cases with
      // sizes 4 and 4 or 3 and 7.
      if (!(c.blockLine > 0 && m < c.blockLine)) {
        // The divisor is len, not len - 1, so the last pixel stops just short of color2: on 101
        // pixels it has d = 100 / 101.
        const double d = double(i) / double(len);
        const Rgb plain{ExactBlend(c1.r, c2.r, d), ExactBlend(c1.g, c2.g, d), ExactBlend(c1.b, c2.b, d)};
        light = {std::min(plain.r + 96, 255), std::min(plain.g + 96, 255), std::min(plain.b + 96, 255)};
        dark = {std::max(plain.r - 96, 0), std::max(plain.g - 96, 0), std::max(plain.b - 96, 0)};
        pen = plain;
        // The light line comes first along a horizontal bar but last along a vertical one, because
        // a vertical bar is counted from the bottom and its upper edge is the lit one. A block
        // just one line long takes the shade of its first line.
        if (c.blocks3D && c.blockLine > 0 && m == c.blockLine)
          pen = c.horizontal ? light : dark;
        else if (c.blocks3D && c.blockLine > 0 && m == c.blockSize - 1)
          pen = c.horizontal ? dark : light;
      }
      // Without gap lines the whole span is one raised surface, so just its two ends are shaded
      // and the block size plays no part.
      if (c.blocks3D && c.blockLine == 0) {
        if (i == s) pen = c.horizontal ? light : dark;
        if (i == e) pen = c.horizontal ? dark : light;
      }
      // Raised lines end in a light and a dark pixel even where the pen is the plain colour. In a
      // gap line, light and dark still hold the background, so the gap stays unshaded.
      lines[std::size_t(i)] = c.blocks3D ? Line{pen, light, dark} : Line{pen, pen, pen};
    }
  }

  QImage image(c.w, c.h, QImage::Format_ARGB32);
  const int across = c.horizontal ? c.h : c.w;
  for (int i = 0; i < len; ++i) {
    for (int a = 0; a < across; ++a) {
      Rgb color = lines[std::size_t(i)].pen;
      if (a == 0) color = lines[std::size_t(i)].startPixel;
      // This test comes second on purpose of order: in a bar one pixel across, the same pixel is
      // first and last, and the end colour wins.
      if (a == across - 1) color = lines[std::size_t(i)].endPixel;
      // A vertical bar grows upwards, so step 0 goes to the bottom row, h - 1.
      if (c.horizontal)
        image.setPixelColor(i, a, Q(color));
      else
        image.setPixelColor(a, c.h - 1 - i, Q(color));
    }
  }
  return image;
}

// ---------------------------------------------------------------------------

void Configure(TProgBar& bar, const BarCase& c, bool showLabel = false) {
  // The label is off unless a test asks for it, because ExpectedBar draws none. A setter left out
  // here would leave the widget at its default while the model used the value from the case.
  bar.resize(c.w, c.h);
  bar.SetShowLabel(showLabel);
  bar.SetBlockSize(c.blockSize);
  bar.SetBlockLine(c.blockLine);
  bar.SetBlocks3D(c.blocks3D);
  bar.SetHorizontal(c.horizontal);
  bar.SetColor1(c.color1);
  bar.SetColor2(c.color2);
  bar.SetBackColor(c.back);
  bar.SetMin(c.min);
  bar.SetMax(c.max);
  bar.SetPosLo(c.lo);
  bar.SetPosHi(c.hi);
}

// Renders the widget alone onto a transparent sentinel, so a pixel the paint
// leaves out shows up as a mismatch.
QImage Render(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_ARGB32);
  image.fill(QColor(1, 2, 3, 0));
  // With empty flags Qt neither fills the window background nor draws children. The default flags
  // would fill in pixels the bar's own paint had missed and so hide them from the comparison.
  widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  return image;
}

::testing::AssertionResult SameImage(const QImage& got, const QImage& want) {
  // The loops below run over the expected size, so a smaller image has to be turned away before
  // its pixels are read.
  if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes differ";
  int mismatches = 0;
  std::string first;
  for (int y = 0; y < want.height(); ++y) {
    for (int x = 0; x < want.width(); ++x) {
      const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
      if (a == b) continue;
      // The count goes on to the end, but just the first eight differences are spelled out, to
      // keep a failure message short even when a whole bar is off.
      if (++mismatches <= 8)
        first += " (" + std::to_string(x) + "," + std::to_string(y) + ") got " + std::to_string(qRed(a)) +
                 "," + std::to_string(qGreen(a)) + "," + std::to_string(qBlue(a)) + "/" +
                 std::to_string(qAlpha(a)) + " want " + std::to_string(qRed(b)) + "," +
                 std::to_string(qGreen(b)) + "," + std::to_string(qBlue(b)) + ";";
    }
  }
  if (mismatches == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << mismatches << " pixels differ:" << first;
}

// Alpha is dropped here; a comparison that has to notice unpainted pixels goes through SameImage.
Rgb PixelAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return {qRed(p), qGreen(p), qBlue(p)};
}

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << c.r << "," << c.g << "," << c.b;
}

// Shows a window holding the widget and lets the platform expose it, so that
// repaint() can paint at once.
void ShowAndSettle(QWidget& window) {
  // The paints caused by showing the window must be over before a test reads PaintCount as its
  // starting value. A late one would be counted against the setter under test.
  window.show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// ---------------------------------------------------------------------------

TEST(ProgBarTest, StartsWithItsDefaults) {
  TProgBar bar;
  EXPECT_EQ(bar.size(), QSize(101, 15));
  EXPECT_TRUE(bar.ShowLabel());
  EXPECT_EQ(bar.LabelExtension(), QString(" %"));
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(bar.Max(), 100);
  EXPECT_EQ(bar.PosLo(), 0);
  EXPECT_EQ(bar.PosHi(), 0);
  EXPECT_EQ(bar.Color1(), TColor(0x00FFFF));  // yellow: red and green bytes
  EXPECT_EQ(bar.Color2(), TColor(0x0000FF));  // red in the low byte
  EXPECT_EQ(bar.BackColor(), TColor(0xFFFFFF));
  EXPECT_EQ(bar.BlockSize(), 10);
  EXPECT_EQ(bar.BlockLine(), 2);
  EXPECT_TRUE(bar.Horizontal());
  EXPECT_FALSE(bar.Blocks3D());
  EXPECT_EQ(bar.PaintCount(), 0);
  EXPECT_FALSE(bar.testAttribute(Qt::WA_NativeWindow));
}

// A block has at least one line, since its size is a divisor when the pattern is laid out, whereas
// 0 is a valid gap and means a continuous bar. So -7 becomes 1 as a size and 0 as a gap.
TEST(ProgBarTest, BlockSettersKeepValuesInRange) {
  struct Row {
    int given, blockSize, blockLine;
  };
  const Row rows[] = {{-7, 1, 0}, {-1, 1, 0}, {0, 1, 0}, {1, 1, 1}, {9, 9, 9}};
  for (const Row& row : rows) {
    TProgBar bar;
    bar.SetBlockSize(row.given);
    bar.SetBlockLine(row.given);
    EXPECT_EQ(bar.BlockSize(), row.blockSize) << row.given;
    EXPECT_EQ(bar.BlockLine(), row.blockLine) << row.given;
  }
}

// Used both by the test with hand-computed columns and by the list checked against the model, so
// the two ways of computing the picture meet on one bar.
const BarCase kWorkedExample{"WorkedExample", 101,    15,     0, 100, 0, 50, 8, 2, true, true,
                             clYellow,        clLime, clWhite};

// Hand-computed columns of the 101 x 15 example bar (yellow to lime, blocks
// of 8 with 2 gap lines, raised, PosHi 50): red = trunc(255 - 255 * i / 101).
TEST(ProgBarTest, WorkedExampleColumnsByHand) {
  TProgBar bar;
  Configure(bar, kWorkedExample);
  const QImage image = Render(bar);

  const Rgb white{255, 255, 255};
  struct Column {
    int x;
    Rgb top, middle, bottom;
  };
  // Column 2 traced: 255 - 255 * 2 / 101 = 249.95, so red is 249. Adding 96 gives light {255, 255,
  // 96} after clamping, and subtracting 96 gives dark {153, 159, 0}. As 2 mod 8 is the first line
  // after the gap, the middle is light as well.
  const Column columns[] = {
      {0, white, white, white},                            // gap
      {1, white, white, white},                            // gap
      {2, {255, 255, 96}, {255, 255, 96}, {153, 159, 0}},  // block start: light; red 249
      {7, {255, 255, 96}, {141, 159, 0}, {141, 159, 0}},   // block end: dark; red 237
      {8, white, white, white},                            // gap
      {20, {255, 255, 96}, {204, 255, 0}, {108, 159, 0}},  // plain; red 204
      {47, {232, 255, 96}, {40, 159, 0}, {40, 159, 0}},    // dark; red 136
      {48, white, white, white},
      {49, white, white, white},
      {50, {224, 255, 96}, {224, 255, 96}, {32, 159, 0}},  // light; red 128, drawn over the background
      {51, white, white, white},
      {75, white, white, white},
      {100, white, white, white},
  };
  for (const Column& col : columns) {
    EXPECT_EQ(PixelAt(image, col.x, 0), col.top) << "column " << col.x;
    EXPECT_EQ(PixelAt(image, col.x, 7), col.middle) << "column " << col.x;
    EXPECT_EQ(PixelAt(image, col.x, 14), col.bottom) << "column " << col.x;
  }
  for (int x = 51; x <= 100; ++x)
    for (int y = 0; y < 15; ++y) ASSERT_EQ(PixelAt(image, x, y), white) << x << "," << y;
  for (int x = 0; x <= 50; ++x) {
    const int m = x % 8;
    const Rgb top = PixelAt(image, x, 0), mid = PixelAt(image, x, 7), bottom = PixelAt(image, x, 14);
    if (m < 2) {
      EXPECT_EQ(mid, white) << x;
      continue;
    }
    // Adding 100 before dividing by 101 rounds up. For x = 2, (510 + 100) / 101 is 6 and red is
    // 249.
    const int red = 255 - (255 * x + 100) / 101;  // trunc(255 - 255x/101) = 255 - ceil(255x/101)
    const Rgb light{std::min(red + 96, 255), 255, 96}, dark{std::max(red - 96, 0), 159, 0};
    EXPECT_EQ(top, light) << x;
    EXPECT_EQ(bottom, dark) << x;
    EXPECT_EQ(mid, (m == 2 ? light : m == 7 ? dark : Rgb{red, 255, 0})) << x;
  }
}

TEST(ProgBarTest, PosHi37EndsAtColumn36) {
  // 0.37 is stored just below 0.37, so 0.37 * 100 truncates to 36.
  TProgBar bar;
  Configure(bar, {"", 101, 15, 0, 100, 0, 37});
  const QImage image = Render(bar);
  // Column 36 is plain (36 mod 10 = 6): green = trunc(255 - 255 * 36 / 101) = 164.
  EXPECT_EQ(PixelAt(image, 36, 7), (Rgb{255, 164, 0}));
  EXPECT_EQ(PixelAt(image, 37, 7), (Rgb{255, 255, 255}));
}

TEST(ProgBarTest, BlendTruncatesTheExactValue) {
  // On 100 pixels d = 20/100 is stored just above 0.2, so the exact red
  // channel 255 - 255 * d lies just below 204; a double sum would round to 204.
  TProgBar bar;
  // No gaps, no raised edges and a full span, so a column in the middle row shows the plain blend
  // with d = x / 100.
  Configure(bar, {"", 100, 10, 0, 100, 0, 100, 10, 0, false, true, clYellow, clLime});
  const QImage image = Render(bar);
  EXPECT_EQ(PixelAt(image, 20, 5), (Rgb{203, 255, 0}));
  EXPECT_EQ(PixelAt(image, 40, 5), (Rgb{152, 255, 0}));  // 0.4 also stored above: 153 - tiny
  EXPECT_EQ(PixelAt(image, 50, 5), (Rgb{127, 255, 0}));  // 0.5 exact: 127.5
}

class ProgBarPixels : public ::testing::TestWithParam<BarCase> {};

// The background goes to the model as ready channels, because a system colour has none until a
// palette resolves it.
TEST_P(ProgBarPixels, MatchesExactArithmetic) {
  const BarCase& c = GetParam();
  TProgBar bar;
  Configure(bar, c);
  EXPECT_TRUE(SameImage(Render(bar), ExpectedBar(c, ChannelsOf(c.back))));
}

// The names become test names, so GoogleTest needs them unique and made of letters and digits. In
// ExtremeRange, position 0 lies at 2147483648 / 4294967295, a little over one half, so on 101
// pixels the span runs from 50 to 100. In OnePixelLong both ends fall on pixel 0 and nothing is
// drawn.
const BarCase kBarCases[] = {
    kWorkedExample,
    {"PosHi37", 101, 15, 0, 100, 0, 37},
    {"PosHi5Of1000DrawsBackgroundOnly", 101, 15, 0, 1000, 0, 5, 8, 2, true},
    {"MinEqualsMax", 101, 15, 50, 50, 0, 100, 8, 2, true},
    {"PosLoEqualsPosHi", 101, 15, 0, 100, 40, 40, 8, 2, true},
    {"SwappedSpan", 101, 15, 0, 100, 80, 20, 8, 2, true},
    {"FullSpan", 101, 15, 0, 100, 0, 100, 8, 2, true, true, clYellow, clLime},
    {"BlockLineEqualsBlockSize", 101, 15, 0, 100, 0, 100, 4, 4, true},
    {"BlockLineAboveBlockSize", 101, 15, 0, 100, 10, 90, 3, 7, true},
    {"ContinuousRaised", 101, 15, 0, 100, 10, 90, 8, 0, true, true, clAqua, clPurple},
    {"ContinuousRaisedVertical", 20, 60, 0, 100, 10, 90, 8, 0, true, false, clAqua, clPurple},
    {"ContinuousFlat", 101, 15, 0, 100, 0, 63, 8, 0, false, true, clRed, clBlue},
    {"BlocksFlat", 101, 15, 0, 100, 0, 77, 8, 2, false, true, clYellow, clLime},
    {"VerticalRaised", 15, 101, 0, 100, 0, 64, 8, 2, true, false, clYellow, clLime},
    {"VerticalFlatBand", 12, 77, 0, 30, 7, 22, 5, 1, false, false, clBlue, clWhite, clBlack},
    {"BlockSizeOne", 50, 9, 0, 10, 0, 10, 1, 0, true, true, clBlue, clRed},
    {"BlockSizeOneAllGaps", 50, 9, 0, 10, 0, 10, 1, 1, true, true, clBlue, clRed, clBlack},
    {"NegativeRange", 101, 15, -50, 50, -50, 13, 6, 1, true, true, clLime, clPurple},
    {"ReversedRange", 101, 15, 100, 0, 30, 90, 8, 2, true},
    {"PositionsOutsideRange", 101, 15, 0, 100, -20, 140, 8, 2, true},
    {"ExtremeRange", 101, 15, INT_MIN, INT_MAX, 0, INT_MAX, 8, 2, true},
    {"FarOutPositions", 90, 11, 0, 1, INT_MIN, INT_MAX, 7, 3, true},
    {"WideBar", 640, 20, 0, 7, 0, 3, 13, 3, true, true, RGBColor(10, 200, 30), RGBColor(250, 5, 140)},
    {"TallBar", 3, 500, 0, 999, 17, 998, 9, 2, true, false, RGBColor(1, 2, 3), RGBColor(254, 128, 77)},
    {"OddRangeOddWidth", 77, 13, 3, 1234, 99, 1000, 6, 2, true, true, clYellow, clRed},
    {"OnePixelHigh", 60, 1, 0, 100, 0, 100, 5, 1, true},
    {"OnePixelLong", 1, 15, 0, 100, 0, 100, 5, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProgBarPixels, ::testing::ValuesIn(kBarCases),
                         [](const ::testing::TestParamInfo<BarCase>& info) { return info.param.name; });

TEST(ProgBarTest, SwappedEndsDrawTheSameBar) {
  TProgBar a, b;
  Configure(a, {"", 101, 15, 0, 100, 20, 80, 8, 2, true});
  Configure(b, {"", 101, 15, 0, 100, 80, 20, 8, 2, true});
  const QImage drawn = Render(a);
  EXPECT_TRUE(SameImage(Render(b), drawn));
  // Column 10 lies before the span and would be a block line, not a gap, since 10 mod 8 is 2.
  // White here therefore means that nothing was drawn; column 30 lies inside the span, in the
  // plain part of a block.
  EXPECT_EQ(PixelAt(drawn, 10, 7), (Rgb{255, 255, 255}));
  EXPECT_NE(PixelAt(drawn, 30, 7), (Rgb{255, 255, 255}));
}

TEST(ProgBarTest, SystemBackColorComesFromThePalette) {
  TProgBar bar;
  QPalette palette = bar.palette();
  palette.setColor(QPalette::Button, QColor(12, 34, 56));
  bar.setPalette(palette);
  // clBtnFace stands for the palette's Button colour, set above. The expected bar is given those
  // channels directly, so its own back member does not matter.
  Configure(bar, {"", 101, 15, 0, 100, 0, 30, 8, 2, true, true, clYellow, clRed, clBtnFace});
  EXPECT_TRUE(SameImage(Render(bar), ExpectedBar({"", 101, 15, 0, 100, 0, 30, 8, 2, true}, {12, 34, 56})));
}

// The text is the label expected in full: PosHi as a number followed by the extension. It is the
// position itself and not a percentage, so -5 within -10..10 reads "-5".
struct LabelCase {
  std::string name;
  BarCase bar;
  QString extension;
  QString text;
};

std::ostream& operator<<(std::ostream& os, const LabelCase& c) {
  return os << c.name;
}

class ProgBarLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(ProgBarLabel, IsCentredOverTheBarWithoutBackground) {
  const LabelCase& c = GetParam();
  TProgBar bar;
  Configure(bar, c.bar, true);
  bar.SetLabelExtension(c.extension);
  const QImage drawn = Render(bar);

  QImage expected = ExpectedBar(c.bar, ChannelsOf(c.bar.back));
  {
    // The inner scope ends the painter before the image is compared.
    QPainter painter(&expected);
    // A painter on an image does not take over the widget's font or pen, so both are copied from
    // the bar.
    painter.setFont(bar.font());
    painter.setPen(bar.palette().color(QPalette::WindowText));
    const QFontMetrics metrics = painter.fontMetrics();
    const int tw = metrics.horizontalAdvance(c.text);
    const int th = metrics.height();
    // A text wider than the bar starts at a negative x and is cut off on both sides. A difference
    // of -5 gives -2, where rounding down would give -3.
    const int x = (c.bar.w - tw) / 2;  // C++ division truncates toward zero, as the layout wants
    const int y = (c.bar.h - th) / 2;
    // drawText places the baseline, not the top, hence the added ascent.
    painter.drawText(x, y + metrics.ascent(), c.text);
  }
  EXPECT_TRUE(SameImage(drawn, expected));

  // The text really is there, and the blocks show around it.
  EXPECT_FALSE(SameImage(drawn, ExpectedBar(c.bar, ChannelsOf(c.bar.back))));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgBarLabel,
    ::testing::Values(LabelCase{"Percent", {"", 101, 15, 0, 100, 0, 37, 8, 2, true}, " %", "37 %"},
                      LabelCase{"NegativeNoSuffix", {"", 60, 40, -10, 10, -10, -5, 4, 1}, "", "-5"},
                      LabelCase{
                          "WiderThanBar", {"", 9, 5, 0, 100, 0, 100}, " of 100 tracks", "100 of 100 tracks"}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// When the drawing happens.

struct Setter {
  const char* name;
  std::function<void(TProgBar&, int)> set;
  // Has to differ from the value at creation; otherwise the setter sees no change and the paint
  // counts below do not move.
  int newValue;
};

const Setter kPositionSetters[] = {
    {"Min", [](TProgBar& b, int v) { b.SetMin(v); }, 10},
    {"Max", [](TProgBar& b, int v) { b.SetMax(v); }, 90},
    {"PosLo", [](TProgBar& b, int v) { b.SetPosLo(v); }, 5},
    {"PosHi", [](TProgBar& b, int v) { b.SetPosHi(v); }, 50},
};

TEST(ProgBarTest, PositionSettersDrawBeforeReturning) {
  for (const Setter& setter : kPositionSetters) {
    QWidget window;
    // The window owns the bar and deletes it at the end of the pass. Each setter gets a fresh
    // pair, so earlier changes cannot affect its count.
    TProgBar* bar = new TProgBar(&window);
    ShowAndSettle(window);
    const long long before = bar->PaintCount();
    setter.set(*bar, setter.newValue);
    // One paint must already have happened when the setter returns, so that a long loop which
    // handles no events still shows its progress.
    EXPECT_EQ(bar->PaintCount(), before + 1) << setter.name;
    // Nothing more was left for the event loop.
    QApplication::processEvents();
    EXPECT_EQ(bar->PaintCount(), before + 1) << setter.name;
  }
}

TEST(ProgBarTest, PositionSettersIgnoreThePresentValue) {
  for (const Setter& setter : kPositionSetters) {
    QWidget window;
    TProgBar* bar = new TProgBar(&window);
    ShowAndSettle(window);
    setter.set(*bar, setter.newValue);
    // Read after the first call, which did paint, so just the repeated value is measured.
    const long long before = bar->PaintCount();
    setter.set(*bar, setter.newValue);
    QApplication::processEvents();
    EXPECT_EQ(bar->PaintCount(), before) << setter.name;
  }
  // The values at creation count as present values too.
  QWidget window;
  TProgBar* bar = new TProgBar(&window);
  ShowAndSettle(window);
  const long long before = bar->PaintCount();
  bar->SetMin(0);
  bar->SetMax(100);
  bar->SetPosLo(0);
  bar->SetPosHi(0);
  QApplication::processEvents();
  EXPECT_EQ(bar->PaintCount(), before);
}

TEST(ProgBarTest, OtherSettersScheduleARepaint) {
  // The values differ from the defaults, since a setter given its present value might have nothing
  // to repaint. StyleChanged takes no value but must schedule a paint as well.
  const std::function<void(TProgBar&)> setters[] = {
      [](TProgBar& b) { b.SetShowLabel(false); },  [](TProgBar& b) { b.SetLabelExtension("x"); },
      [](TProgBar& b) { b.SetColor1(clBlue); },    [](TProgBar& b) { b.SetColor2(clBlue); },
      [](TProgBar& b) { b.SetBackColor(clBlue); }, [](TProgBar& b) { b.SetBlockSize(4); },
      [](TProgBar& b) { b.SetBlockLine(1); },      [](TProgBar& b) { b.SetHorizontal(false); },
      [](TProgBar& b) { b.SetBlocks3D(true); },    [](TProgBar& b) { b.setFont(QFont("DejaVu Sans", 17)); },
      [](TProgBar& b) { b.StyleChanged(); },
  };
  int index = 0;
  for (const auto& set : setters) {
    QWidget window;
    TProgBar* bar = new TProgBar(&window);
    ShowAndSettle(window);
    const long long before = bar->PaintCount();
    set(*bar);
    EXPECT_EQ(bar->PaintCount(), before) << "setter " << index;
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    // At least one paint is asked for, not exactly one, as the event loop decides how many follow.
    EXPECT_GT(bar->PaintCount(), before) << "setter " << index;
    ++index;
  }
}

TEST(ProgBarTest, ColoursSetBeforeAPositionAreUsedByItsDrawing) {
  QWidget window;
  TProgBar* bar = new TProgBar(&window);
  bar->SetShowLabel(false);
  ShowAndSettle(window);
  bar->SetColor1(clBlue);
  bar->SetColor2(clBlue);
  // The colour setters have scheduled a repaint that has not run yet, so the count is still the
  // old one and the next paint must come from SetPosHi.
  const long long before = bar->PaintCount();
  bar->SetPosHi(100);  // draws at once with the new colours: the model below must agree
  EXPECT_EQ(bar->PaintCount(), before + 1);
  EXPECT_TRUE(SameImage(
      Render(*bar),
      ExpectedBar({"", 101, 15, 0, 100, 0, 100, 10, 2, false, true, clBlue, clBlue}, {255, 255, 255})));
}

}  // namespace
}  // namespace quenlor
