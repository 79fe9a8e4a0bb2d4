/*
 * Draws small pictures in code, without image files. DrawPicture picks one drawing function per
 * toolbar picture; for the export, tools and ambulance pictures that function lays down a light
 * ground and then paints separately drawn ink on top, and PictureInk hands out that same ink
 * alone. ToolIcon turns a picture into an icon and, on request, derives the disabled image from it
 * with OutlineOf. Glyphs, header arrows and the player do not pass through DrawPicture. Apart from
 * the pixmaps HeaderArrow keeps after its first call, nothing is cached, so a call draws afresh.
 */
#include "app/Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>

namespace quenlor::app {

namespace {

constexpr QRgb kOutlineGrey = qRgb(128, 128, 128);

// A new QImage holds undefined pixels, so the fill is what makes the ground transparent.
// ExportPicture and OutlineOf read alpha and depend on it.
QImage Blank(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Pixel letters for the export pictures, '#' set.
struct PixelGlyph {
  // Must equal the length of each string in rows, since DrawPixelWord indexes the rows up to this
  // width.
  int width;
  std::array<const char*, 5> rows;
};
constexpr PixelGlyph kT{3, {"###", ".#.", ".#.", ".#.", ".#."}};
constexpr PixelGlyph kX{3, {"#.#", "#.#", ".#.", "#.#", "#.#"}};
constexpr PixelGlyph kH{3, {"#.#", "#.#", "###", "#.#", "#.#"}};
constexpr PixelGlyph kM{5, {"#...#", "##.##", "#.#.#", "#...#", "#...#"}};

// Sets the letters with setPixel, not a painter, so no edge is blended and a pixel is either fully
// inked or untouched. The caller must leave room for five rows below top and for the whole word
// across.
void DrawPixelWord(QImage& image, std::initializer_list<PixelGlyph> word, int top, QRgb color) {
  // Starts at -1 because the last letter has no gap after it. TXT gives -1 + 4 + 4 + 4 = 11 and
  // starts at x = (16 - 11) / 2 = 2; HTM gives -1 + 4 + 4 + 6 = 13 and starts at x = 1.
  int width = -1;
  for (const PixelGlyph& g : word) width += g.width + 1;
  int x = (image.width() - width) / 2;
  for (const PixelGlyph& g : word) {
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < g.width; ++c)
        if (g.rows[r][c] == '#') image.setPixel(x + c, top + r, color);
    x += g.width + 1;
  }
}

// The tip ends at y = 9.5, while the letters' plate begins at row 9. ExportPicture therefore draws
// the arrow first and lets the plate cover the end of the tip.
void DrawDownArrow(QPainter& p, QColor fill, QColor edge) {
  QPolygonF arrow;
  arrow << QPointF(6, 0.5) << QPointF(10, 0.5) << QPointF(10, 4.5) << QPointF(13.5, 4.5) << QPointF(8, 9.5)
        << QPointF(2.5, 4.5) << QPointF(6, 4.5);
  p.setPen(QPen(edge, 1));
  p.setBrush(fill);
  p.drawPolygon(arrow);
}

constexpr QRgb kLetterInk = qRgb(0, 0, 128);
// Behind dark ink, so that it reads on a light and on a dark toolbar alike.
const QColor kPlate(250, 250, 250);

// The letters TXT or HTM, one pixel wide, on the picture's bottom rows.
constexpr int kLetterTop = 10;
QImage ExportLetters(bool html) {
  QImage image = Blank(16);
  if (html)
    DrawPixelWord(image, {kH, kT, kM}, kLetterTop, kLetterInk);
  else
    DrawPixelWord(image, {kT, kX, kT}, kLetterTop, kLetterInk);
  return image;
}

QImage ExportPicture(bool html) {
  QImage image = Blank(16);
  const QImage letters = ExportLetters(html);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  if (html)
    DrawDownArrow(p, QColor(230, 30, 30), QColor(120, 0, 0));
  else
    DrawDownArrow(p, QColor(40, 190, 40), QColor(0, 100, 0));
  // A light plate one pixel wider than the letters on every side.
  int left = 16, right = -1;
  // Finds the first and last inked column, so the plate follows the word's width. TXT yields left
  // = 2 and right = 12, HTM yields 1 and 13.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (qAlpha(letters.pixel(x, y)) != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  p.setRenderHint(QPainter::Antialiasing, false);
  // The width adds 1 because right is inclusive and 2 for the margins: for TXT 12 - 2 + 3 = 13,
  // covering columns 1 to 13. The height is five letter rows plus a margin row above and below,
  // rows 9 to 15, which just fits the picture.
  p.fillRect(QRect(left - 1, kLetterTop - 1, right - left + 3, 7), kPlate);
  p.drawImage(0, 0, letters);
  return image;
}

QImage OpenFolderPicture() {
  QImage image = Blank(16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor edge(128, 96, 0);
  // Back of the folder with its tab.
  QPolygonF back;
  // Corners lie on half pixels so that a pen one pixel wide fills whole pixels: an edge at x = 1.5
  // covers 1 to 2, which is column 1. On whole coordinates antialiasing would spread it over two
  // paler columns.
  back << QPointF(1.5, 3.5) << QPointF(5.5, 3.5) << QPointF(6.5, 4.5) << QPointF(12.5, 4.5)
       << QPointF(12.5, 13.5) << QPointF(1.5, 13.5);
  p.setPen(QPen(edge, 1));
  p.setBrush(QColor(230, 190, 40));
  p.drawPolygon(back);
  // The opened front flap.
  QPolygonF front;
  // Shares its two bottom corners with the back and is drawn after it, so the flap seems to hinge
  // there and hides the lower part of the back.
  front << QPointF(4.5, 7.5) << QPointF(15.5, 7.5) << QPointF(12.5, 13.5) << QPointF(1.5, 13.5);
  p.setBrush(QColor(255, 230, 80));
  p.drawPolygon(front);
  return image;
}

// The screwdriver and the wrench; `widen` widens every stroke, `colour`
// (when valid) paints them all in one colour.
void DrawTools(QPainter& p, qreal widen, const QColor& colour) {
  // An invalid colour, as a default QColor is, selects each part's own colour; a valid one
  // overrides them all, which gives the silhouette for the rim.
  auto pick = [&](const QColor& own) { return colour.isValid() ? colour : own; };
  // Screwdriver from top left to bottom right: red handle, grey blade.
  p.setPen(QPen(pick(QColor(90, 90, 90)), 2 + widen, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(3, 3), QPointF(9, 9));
  p.setPen(QPen(pick(QColor(200, 30, 30)), 3.5 + widen, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 13.5));
  // Wrench from top right to bottom left.
  p.setPen(QPen(pick(QColor(70, 70, 90)), 2.5 + widen, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(11, 5), QPointF(3.5, 12.5));
  p.setPen(Qt::NoPen);
  p.setBrush(pick(QColor(70, 70, 90)));
  // widen is added to a diameter, so a radius takes half of it. With widen = 3 the head grows from
  // 3.2 to 4.7, the same 1.5 pixels per side as the strokes.
  p.drawEllipse(QPointF(12, 4), 3.2 + widen / 2, 3.2 + widen / 2);
}

// Works on an image of its own because clearing erases whatever lies beneath. Done directly on the
// finished picture, it would cut through the light rim as well; this way the rim shows through the
// jaw.
QImage ToolsInk() {
  QImage image = Blank(16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  DrawTools(p, 0, QColor());
  // In Clear mode the painted area becomes transparent. In the default mode, painting with a
  // transparent colour would change nothing.
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.fillRect(QRectF(12, 1, 3, 3), Qt::transparent);  // the wrench's open jaw
  return image;
}

QImage ToolsPicture() {
  QImage image = Blank(16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // A light rim round the dark tools keeps them apart from a dark toolbar.
  DrawTools(p, 3, kPlate);
  // The ink must come after the rim, which spans the full width of the strokes and would otherwise
  // hide it.
  p.drawImage(0, 0, ToolsInk());
  return image;
}

QImage InfoPicture() {
  QImage image = Blank(16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 120), 1));
  p.setBrush(QColor(0, 70, 220));
  // Radius 7.2 plus half the pen reaches 7.7 from the centre at 8, from 0.3 to 15.7, so the disc
  // is not cut off by the picture's edge.
  p.drawEllipse(QPointF(8, 8), 7.2, 7.2);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 230, 0));
  p.drawEllipse(QPointF(8, 4.2), 1.5, 1.5);
  p.drawRect(QRectF(6.8, 6.5, 2.6, 6));
  p.drawRect(QRectF(5.8, 11.5, 4.6, 1.5));
  return image;
}

// The ambulance's parts: box body, the lower driver's cab, the light on the
// roof, the wheels.
const QRectF kAmbulanceBody(0.5, 4.5, 10, 7);
// Ends at y = 2 + 2.5 = 4.5, the top of the body, so the light sits on the roof. AmbulanceInk and
// AmbulancePicture share these shapes, which keeps the rim aligned with the ink.
const QRectF kAmbulanceLight(4, 2, 3, 2.5);
const std::array<QPointF, 2> kAmbulanceWheels{QPointF(3.5, 12.5), QPointF(12.5, 12.5)};
constexpr qreal kWheelRadius = 1.9;

// Joins the body along x = 10.5 and ends at the same floor, y = 11.5. If the body's rectangle
// moves, these points must move with it.
QPolygonF AmbulanceCab() {
  QPolygonF cab;
  cab << QPointF(10.5, 6.5) << QPointF(13.5, 6.5) << QPointF(15.5, 9) << QPointF(15.5, 11.5)
      << QPointF(10.5, 11.5);
  return cab;
}

QImage AmbulanceInk() {
  QImage image = Blank(16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(Qt::white);
  p.drawRect(kAmbulanceBody);
  p.drawPolygon(AmbulanceCab());
  p.setBrush(QColor(150, 200, 255));
  p.drawRect(QRectF(11.5, 7.5, 1.8, 1.8));  // window
  // Red cross.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(220, 0, 0));
  p.drawRect(QRectF(4.5, 5.5, 2, 5));
  p.drawRect(QRectF(3, 7, 5, 2));
  p.setBrush(QColor(0, 80, 255));
  p.drawRect(kAmbulanceLight);
  p.setBrush(Qt::black);
  for (QPointF wheel : kAmbulanceWheels) p.drawEllipse(wheel, kWheelRadius, kWheelRadius);
  return image;
}

QImage AmbulancePicture() {
  QImage image = Blank(16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // A light rim round the dark outline and wheels keeps them apart from a
  // dark toolbar.
  p.setPen(QPen(kPlate, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(kPlate);
  // The pen of 3 reaches 1.5 pixels beyond each shape. The ink's outlined body and cab use up 0.5
  // of that, leaving a rim of one pixel; the light and wheels have no outline and keep the full
  // 1.5.
  p.drawRect(kAmbulanceBody);
  p.drawPolygon(AmbulanceCab());
  p.drawRect(kAmbulanceLight);
  for (QPointF wheel : kAmbulanceWheels) p.drawEllipse(wheel, kWheelRadius, kWheelRadius);
  p.drawImage(0, 0, AmbulanceInk());
  return image;
}

QImage OpenDoorPicture() {
  QImage image = Blank(16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Frame with the bright doorway.
  p.setPen(QPen(QColor(90, 50, 10), 1));
  p.setBrush(QColor(255, 250, 200));
  p.drawRect(QRectF(3.5, 1.5, 9, 13));
  // The door swung open towards the viewer.
  QPolygonF door;
  // The hinge side matches the frame's left edge, from 1.5 to 14.5, while the free side runs down
  // to 15.5, below the frame, which makes it look nearer. It stops at x = 8.5 and leaves the
  // bright doorway visible to its right.
  door << QPointF(3.5, 1.5) << QPointF(8.5, 3.5) << QPointF(8.5, 15.5) << QPointF(3.5, 14.5);
  p.setBrush(QColor(170, 100, 30));
  p.drawPolygon(door);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 210, 40));
  p.drawEllipse(QPointF(7.2, 9), 0.9, 0.9);  // knob
  return image;
}

}  // namespace

QImage DrawPicture(Picture picture) {
  switch (picture) {
    case Picture::OpenFolder:
      return OpenFolderPicture();
    case Picture::ExportTxt:
      return ExportPicture(false);
    case Picture::ExportHtm:
      return ExportPicture(true);
    case Picture::Tools:
      return ToolsPicture();
    case Picture::Info:
      return InfoPicture();
    case Picture::Ambulance:
      return AmbulancePicture();
    case Picture::OpenDoor:
      return OpenDoorPicture();
  }
  // Reached only for a value outside the enumerators. A new picture needs a case above, or it
  // comes out blank.
  return Blank(16);
}

QImage PictureInk(Picture picture) {
  switch (picture) {
    case Picture::ExportTxt:
      return ExportLetters(false);
    case Picture::ExportHtm:
      return ExportLetters(true);
    case Picture::Tools:
      return ToolsInk();
    case Picture::Ambulance:
      return AmbulanceInk();
    default:
      // Info and the two pictures without separate ink end up here and are returned complete. A
      // picture that gains an ink function needs its own case.
      return DrawPicture(picture);
  }
}

QImage OutlineOf(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  QImage out(image.size(), QImage::Format_ARGB32);
  out.fill(Qt::transparent);
  // Positions outside the image count as not opaque, so a shape that touches the border still gets
  // a closed outline there. The threshold of 128 drops the fainter half of antialiased edge
  // pixels.
  auto opaque = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qAlpha(image.pixel(x, y)) >= 128;
  };
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (opaque(x, y) && !(opaque(x - 1, y) && opaque(x + 1, y) && opaque(x, y - 1) && opaque(x, y + 1)))
        out.setPixel(x, y, kOutlineGrey);
  return out;
}

QIcon ToolIcon(Picture picture, bool withDisabled) {
  const QImage image = DrawPicture(picture);
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal);
  // The disabled image is set even when no outline is wanted, because QIcon would otherwise derive
  // a greyed one from the normal image.
  icon.addPixmap(QPixmap::fromImage(withDisabled ? OutlineOf(image) : image), QIcon::Disabled);
  return icon;
}

QImage DrawGlyph(Glyph glyph) {
  QImage image = Blank(18);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  switch (glyph) {
    case Glyph::Tick: {
      QPainterPath tick;
      tick.moveTo(2.5, 9.5);
      tick.lineTo(7, 14);
      tick.lineTo(15.5, 3.5);
      p.setPen(QPen(QColor(0, 150, 0), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPath(tick);
      break;
    }
    case Glyph::Abort: {
      p.setPen(QPen(QColor(210, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(4, 4), QPointF(14, 14));
      p.drawLine(QPointF(14, 4), QPointF(4, 14));
      break;
    }
    case Glyph::Default: {
      // A sheet with a curved arrow back to its start: "put the values back".
      p.setPen(QPen(QColor(80, 80, 80), 1));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(2.5, 1.5, 10, 14));
      p.setPen(QPen(QColor(0, 90, 200), 2, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
      // starts at the top, (10.5, 5), and runs 270 degrees by the left and bottom to the right;
      // the arrow head sits at that start and points left.
      p.drawArc(QRectF(6, 5, 9, 9), 90 * 16, 270 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 90, 200));
      QPolygonF head;
      head << QPointF(10.5, 2.5) << QPointF(10.5, 7.5) << QPointF(7, 5);
      p.drawPolygon(head);
      break;
    }
  }
  return image;
}

QImage DrawHeaderArrow(int index) {
  QImage image = Blank(16);
  // An index out of range yields a blank image here, whereas HeaderArrow throws for it.
  if (index < 0 || index >= kHeaderImageCount) return image;
  const bool up = index < 2;
  const bool grey = index % 2 == 1;
  const QColor fill = grey ? QColor(160, 160, 160) : up ? QColor(0, 180, 0) : QColor(220, 0, 0);
  const QColor edge = grey ? QColor(110, 110, 110) : up ? QColor(0, 100, 0) : QColor(120, 0, 0);
  QPolygonF arrow;
  // An arrow pointing up; mirrored vertically for the downward ones.
  arrow << QPointF(8, 1.5) << QPointF(13.5, 7.5) << QPointF(10, 7.5) << QPointF(10, 14.5) << QPointF(6, 14.5)
        << QPointF(6, 7.5) << QPointF(2.5, 7.5);
  // Mirrors about y = 8: the tip moves from 1.5 to 14.5 and the shaft's end from 14.5 to 1.5.
  if (!up)
    for (QPointF& pt : arrow) pt.setY(16 - pt.y());
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(edge, 1));
  p.setBrush(fill);
  p.drawPolygon(arrow);
  return image;
}

const QPixmap& HeaderArrow(int index) {
  // Made on the first call and kept until the program ends, so returned references stay valid.
  // QPixmap needs a running QGuiApplication, so nothing may call this before one exists.
  static const std::array<QPixmap, kHeaderImageCount> arrows = [] {
    std::array<QPixmap, kHeaderImageCount> a;
    for (int i = 0; i < kHeaderImageCount; ++i) a[i] = QPixmap::fromImage(DrawHeaderArrow(i));
    return a;
  }();
  // A negative index becomes a huge unsigned value, so at() throws std::out_of_range for it just
  // as for one that is too large.
  return arrows.at(static_cast<std::size_t>(index));
}

QImage DrawPlayer(int size) {
  QImage image = Blank(size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn on a 60 x 60 grid; other sizes (the desktop icons) scale it.
  p.scale(size / 60.0, size / 60.0);
  // Body.
  QLinearGradient body(0, 0, 60, 60);
  body.setColorAt(0, QColor(215, 220, 230));
  body.setColorAt(1, QColor(120, 125, 140));
  p.setPen(QPen(QColor(50, 50, 60), 1.2));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(8.5, 2.5, 43, 55), 8, 8);
  // Display with a few lines of text.
  p.setPen(QPen(QColor(40, 60, 40), 1));
  p.setBrush(QColor(150, 200, 140));
  p.drawRect(QRectF(14.5, 8.5, 31, 18));
  p.setPen(QPen(QColor(30, 60, 30), 1.5));
  p.drawLine(QPointF(17, 13), QPointF(36, 13));
  p.drawLine(QPointF(17, 17.5), QPointF(42, 17.5));
  p.drawLine(QPointF(17, 22), QPointF(30, 22));
  // Round control pad with play mark and two side buttons.
  p.setPen(QPen(QColor(60, 60, 70), 1));
  p.setBrush(QColor(70, 75, 90));
  p.drawEllipse(QPointF(30, 41), 9, 9);
  p.setBrush(QColor(190, 195, 205));
  p.drawEllipse(QPointF(30, 41), 3.5, 3.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(230, 230, 235));
  QPolygonF play;
  play << QPointF(28.5, 34) << QPointF(28.5, 37) << QPointF(31.5, 35.5);
  p.drawPolygon(play);
  p.setBrush(QColor(70, 75, 90));
  p.drawEllipse(QPointF(15.5, 50), 2.2, 2.2);
  p.drawEllipse(QPointF(44.5, 50), 2.2, 2.2);
  // Headphone cable.
  p.setPen(QPen(QColor(30, 30, 30), 1.5));
  p.setBrush(Qt::NoBrush);
  QPainterPath cable;
  cable.moveTo(44, 2.5);
  // The first control point lies above the picture at y = -2, but the curve itself rises only to
  // about y = 0.2.
  cable.cubicTo(46, -2, 56, 0, 57, 10);
  p.drawPath(cable);
  return image;
}

}  // namespace quenlor::app
