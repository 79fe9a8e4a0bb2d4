/*
 * Draws the program's pictures, header arrows, glyphs and player icon in memory and judges their
 * pixels by size, colour, outline and legibility, without stored reference images. ShapeOf reduces
 * an image to its opaque pixel count, mean colour and widest row for the coarse checks. For
 * legibility, OnToolbar lays a picture over a background, LegibleShare walks the edges of its ink,
 * and Contrast compares each pair of pixels through Luminance. Every test calls EnsureApplication
 * first, because pixmaps, icons and the palette need an application object; beyond that the tests
 * share no state.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "AppTestSupport.h"
#include "app/Pictures.h"

namespace quenlor::app {
namespace {

// Keeps its defaults for an image without opaque pixels: a count of 0, row -1 and black as the
// mean.
struct Shape {
  int opaque = 0;
  int widestRow = -1;
  double red = 0, green = 0, blue = 0;  // mean over the opaque pixels
};

Shape ShapeOf(const QImage& source) {
  // A null image stays null here and has height 0, so the loops do not run and the default Shape
  // comes back.
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  Shape s;
  int widest = 0;
  for (int y = 0; y < image.height(); ++y) {
    int width = 0;
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // Leaves out the soft edges of smoothed drawing. A half covered pixel with alpha 128 would
      // otherwise widen a row and blur the mean colour.
      if (qAlpha(p) < 200) continue;
      ++width;
      ++s.opaque;
      s.red += qRed(p);
      s.green += qGreen(p);
      s.blue += qBlue(p);
    }
    // A row's width is its number of opaque pixels, not the span between its ends. The strict
    // comparison keeps the topmost of equally wide rows: if rows 3 and 4 both have 9 pixels, the
    // result is 3.
    if (width > widest) {
      widest = width;
      s.widestRow = y;
    }
  }
  // Turns the sums into means, and avoids dividing by zero for an empty image.
  if (s.opaque > 0) {
    s.red /= s.opaque;
    s.green /= s.opaque;
    s.blue /= s.opaque;
  }
  return s;
}

TEST(PicturesTest, HeaderArrowsPointAndAreColouredByTheirIndex) {
  testing::EnsureApplication();
  enum Colour { Green, Grey, Red };
  // Indexes 0 and 1 point up, 2 and 3 point down; the even ones are coloured and the odd ones
  // grey.
  struct Case {
    int index;
    bool up;
    Colour colour;
  } cases[] = {{0, true, Green}, {1, true, Grey}, {2, false, Red}, {3, false, Grey}};
  for (const Case& c : cases) {
    const QImage arrow = DrawHeaderArrow(c.index);
    ASSERT_EQ(arrow.size(), QSize(16, 16));
    const Shape s = ShapeOf(arrow);
    // Enough pixels are required before the widest row and the mean colour say anything about the
    // arrow.
    ASSERT_GT(s.opaque, 30) << c.index;
    // The head is the widest part of an arrow: upper half for up, lower for down.
    if (c.up)
      EXPECT_LT(s.widestRow, 8) << c.index;
    else
      EXPECT_GE(s.widestRow, 8) << c.index;
    switch (c.colour) {
      case Green:
        // Compares channels by a margin instead of an exact colour, so the shade may change as
        // long as green leads red by more than 60 of 255.
        EXPECT_GT(s.green, s.red + 60) << c.index;
        break;
      case Red:
        EXPECT_GT(s.red, s.green + 60) << c.index;
        break;
      case Grey:
        // Grey means that the three channels nearly agree, whatever their brightness.
        EXPECT_NEAR(s.red, s.green, 8) << c.index;
        EXPECT_NEAR(s.green, s.blue, 8) << c.index;
        break;
    }
    // Transparent around the arrow.
    EXPECT_EQ(qAlpha(arrow.pixel(0, 0)), 0);
  }
  // An index outside the four arrows may give either a null image or a fully transparent one.
  EXPECT_TRUE(DrawHeaderArrow(-1).isNull() || ShapeOf(DrawHeaderArrow(-1)).opaque == 0);
}

TEST(PicturesTest, DisabledImagesAreGreyOutlinesOfThePictures) {
  testing::EnsureApplication();
  for (Picture p : {Picture::OpenFolder, Picture::ExportTxt, Picture::ExportHtm, Picture::Tools,
                    Picture::Info, Picture::Ambulance, Picture::OpenDoor}) {
    const QImage image = DrawPicture(p);
    ASSERT_EQ(image.size(), QSize(16, 16));
    const QImage outline = OutlineOf(image).convertToFormat(QImage::Format_ARGB32);
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    int grey = 0, interior = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const QRgb o = outline.pixel(x, y);
        if (qAlpha(o) == 0) {
          if (qAlpha(source.pixel(x, y)) >= 128) ++interior;
          continue;
        }
        ++grey;
        // qRgb sets alpha to 255, so this demands an opaque outline pixel as well as the exact
        // grey; a half transparent one fails.
        EXPECT_EQ(o, qRgb(128, 128, 128));
        EXPECT_GE(qAlpha(source.pixel(x, y)), 128) << "outline only where the picture is";
      }
    EXPECT_GT(grey, 10) << static_cast<int>(p);
  }
  // A filled square keeps only its border.
  QImage square(6, 6, QImage::Format_ARGB32);
  // The square fills its image, so pixels at the image's edge have to count as border although
  // they have no neighbour outside. Of the 36 pixels, (5, 3) lies on the right edge and (2, 2) in
  // the inner 4 by 4 block.
  square.fill(Qt::red);
  const QImage outline = OutlineOf(square);
  EXPECT_EQ(qAlpha(outline.pixel(0, 0)), 255);
  EXPECT_EQ(qAlpha(outline.pixel(5, 3)), 255);
  EXPECT_EQ(qAlpha(outline.pixel(2, 2)), 0);
}

TEST(PicturesTest, ToolIconsCarryTheirDisabledImage) {
  testing::EnsureApplication();
  const QImage folder = DrawPicture(Picture::OpenFolder);
  const QIcon twoImages = ToolIcon(Picture::OpenFolder, true);
  const QIcon oneImage = ToolIcon(Picture::OpenFolder, false);
  // Both sides are converted to one format, because images in different formats can compare as
  // unequal even when they look the same.
  EXPECT_EQ(twoImages.pixmap(16, 16, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32),
            OutlineOf(folder).convertToFormat(QImage::Format_ARGB32));
  EXPECT_EQ(twoImages.pixmap(16, 16, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32),
            folder.convertToFormat(QImage::Format_ARGB32));
  // QIcon normally lets the style grey out a missing disabled image, so equality with the plain
  // picture shows that this does not happen here.
  EXPECT_EQ(oneImage.pixmap(16, 16, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32),
            folder.convertToFormat(QImage::Format_ARGB32));
}

// Relative luminance and contrast ratio as the web's accessibility rules
// define them.
double Luminance(QRgb c) {
  // Undoes the sRGB curve, so that the result is proportional to light. A channel of 128 is 0.502
  // of the scale but gives only about 0.216.
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  // The weights add up to 1, so white gives 1 and black 0. Alpha is ignored, so colours must be
  // blended with their background first.
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}
// The lighter colour goes on top, so the order of the arguments does not matter. Results run from
// 1 for equal colours to 1.05 / 0.05 = 21 for black and white.
double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The picture as the toolbar shows it: drawn over the toolbar's colour.
QImage OnToolbar(const QImage& picture, const QColor& toolbar) {
  QImage shown(picture.size(), QImage::Format_ARGB32);
  shown.fill(toolbar);
  QPainter p(&shown);
  p.drawImage(0, 0, picture);
  return shown;
}

// The share of the places where the picture's ink meets something else (a
// pixel all but covered by ink beside one mostly without) whose contrast is
// 3:1 or more, with the picture shown on `toolbar`.
double LegibleShare(Picture picture, const QColor& toolbar, double* lowest = nullptr) {
  const QImage shown = OnToolbar(DrawPicture(picture), toolbar);
  const QImage ink = PictureInk(picture).convertToFormat(QImage::Format_ARGB32);
  // Alpha from 128 to 199 counts neither as ink nor as its absence, so pixels on a smoothed edge
  // are never measured.
  auto isInk = [&](int x, int y) { return qAlpha(ink.pixel(x, y)) >= 200; };
  auto isNoInk = [&](QPoint p) { return qAlpha(ink.pixel(p)) < 128; };
  int pairs = 0, legible = 0;
  double least = 100;
  for (int y = 0; y < ink.height(); ++y)
    for (int x = 0; x < ink.width(); ++x) {
      if (!isInk(x, y)) continue;
      // Each border is seen once, from its ink side; an ink pixel can add up to four pairs.
      for (QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        const QPoint n(x + d.x(), y + d.y());
        // Neighbours outside the image are skipped, as they have no pixel to read.
        if (!ink.rect().contains(n) || !isNoInk(n)) continue;
        // The ink image only decides where to look. The colours come from the composed picture, so
        // a light backing drawn behind the letters counts in their favour.
        const double c = Contrast(shown.pixel(x, y), shown.pixel(n));
        least = std::min(least, c);
        ++pairs;
        if (c >= 3.0) ++legible;
      }
    }
  if (lowest) *lowest = least;
  // Without a single pair the share is 0, so a picture that has lost its ink fails instead of
  // passing unmeasured.
  return pairs == 0 ? 0.0 : double(legible) / pairs;
}

TEST(PicturesTest, LettersAndToolsReadOnLightAndDarkToolbars) {
  testing::EnsureApplication();
  // Runs from white to black, including the system's own button colour. Middle grey is the
  // tightest for plain colours: black reaches about 5.3:1 on it and white about 3.9:1.
  const QColor toolbars[] = {QApplication::palette().color(QPalette::Button),
                             QColor(239, 239, 239),
                             Qt::white,
                             QColor(128, 128, 128),
                             QColor(53, 53, 53),
                             QColor(30, 30, 30),
                             Qt::black};
  for (Picture picture : {Picture::ExportTxt, Picture::ExportHtm, Picture::Tools, Picture::Ambulance}) {
    const int inkPixels = ShapeOf(PictureInk(picture)).opaque;
    EXPECT_GT(inkPixels, 15) << static_cast<int>(picture);
    for (const QColor& toolbar : toolbars) {
      double lowest = 0;
      const double share = LegibleShare(picture, toolbar, &lowest);
      // One pair in twenty may fall short: of 40 pairs, 38 must reach 3:1.
      EXPECT_GE(share, 0.95) << static_cast<int>(picture) << " on " << toolbar.name().toStdString()
                             << ", lowest contrast " << lowest;
    }
  }
}

TEST(PicturesTest, TheLegibilityMeasureFailsDarkLettersOnADarkToolbar) {
  testing::EnsureApplication();
  // Navy letters with nothing behind them: fine on a light toolbar, lost
  // on a dark one.
  const QImage letters = PictureInk(Picture::ExportTxt);
  const QImage onLight = OnToolbar(letters, QColor(239, 239, 239));
  // On this grey even pure black reaches only about 1.7:1, so dark ink cannot pass here without
  // something lighter behind it.
  const QImage onDark = OnToolbar(letters, QColor(53, 53, 53));
  int checked = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      if (qAlpha(letters.pixel(x, y)) < 128) continue;
      // The count is checked at the end, because with no ink the loop would compare nothing and
      // the test would pass.
      ++checked;
      EXPECT_GE(Contrast(onLight.pixel(x, y), qRgb(239, 239, 239)), 3.0) << x << "," << y;
      EXPECT_LT(Contrast(onDark.pixel(x, y), qRgb(53, 53, 53)), 3.0) << x << "," << y;
    }
  EXPECT_GT(checked, 15);
}

TEST(PicturesTest, InfoIsAYellowLetterOnABlueDisc) {
  testing::EnsureApplication();
  const QImage info = DrawPicture(Picture::Info).convertToFormat(QImage::Format_ARGB32);
  // Fixed sample points: this one lies on the disc beside the letter, the next on the letter
  // itself. Redrawing the picture may mean moving them.
  const QRgb disc = info.pixel(3, 8);
  const QRgb letter = info.pixel(8, 9);
  EXPECT_GT(qBlue(disc), qRed(disc) + 100);
  EXPECT_GT(qRed(letter), 200);
  EXPECT_GT(qGreen(letter), 180);
  EXPECT_LT(qBlue(letter), 80);
}

TEST(PicturesTest, GlyphsAndPlayerHaveTheirSizes) {
  testing::EnsureApplication();
  for (Glyph g : {Glyph::Tick, Glyph::Default, Glyph::Abort}) {
    const QImage glyph = DrawGlyph(g);
    EXPECT_EQ(glyph.size(), QSize(18, 18));
    EXPECT_GT(ShapeOf(glyph).opaque, 15);
  }
  const Shape tick = ShapeOf(DrawGlyph(Glyph::Tick));
  EXPECT_GT(tick.green, tick.red + 60);
  const QImage player = DrawPlayer();
  EXPECT_EQ(player.size(), QSize(60, 60));
  EXPECT_GT(ShapeOf(player).opaque, 900);
  // The desktop icons: the same picture, covering the same share of the square.
  const double share = ShapeOf(player).opaque / 3600.0;
  for (int size : {16, 48, 256}) {
    const QImage icon = DrawPlayer(size);
    EXPECT_EQ(icon.size(), QSize(size, size));
    // The tolerance is a share of the area, so it leaves about 20 of the 256 pixels at size 16,
    // where smoothed edges weigh most.
    EXPECT_NEAR(ShapeOf(icon).opaque / double(size * size), share, 0.08) << size;
  }
}

}  // namespace
}  // namespace quenlor::app
