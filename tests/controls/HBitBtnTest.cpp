/*
 * Checks how a button changes its caption colour as the pointer enters and leaves, and where it
 * places its glyph. Enter and leave events are sent straight to the widget, so the real pointer
 * plays no part. Results are seen in two ways: the paint count tells when the button painted, and
 * counting pixels of an exact colour in a grabbed picture tells what it painted.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QVBoxLayout>
#include <memory>

#include "controls/HBitBtn.h"

namespace quenlor {
namespace {

const QColor kNormalText(0, 128, 0);

// Handling events can post further ones, such as a repaint after a change of layout, so one round
// might not be enough.
void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// sendEvent returns only after the widget has handled the event, so whatever the button does at
// once is done when this returns.
void Enter(QWidget& widget) {
  QEnterEvent event(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
  QApplication::sendEvent(&widget, &event);
}

void Leave(QWidget& widget) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(&widget, &event);
}

// rgb() leaves the alpha out, and the match is exact: a blended edge pixel would not count.
int CountPixels(const QImage& image, const QColor& color) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y).rgb() == color.rgb()) ++count;
  return count;
}

// A shown window, away from the pointer, whose button text colour is a plain green and whose button
// draws its caption without antialiasing, so caption pixels have exactly the
// caption's colour.
struct ButtonFixture {
  QWidget window;
  THBitBtn* button = nullptr;

  ButtonFixture() {
    QPalette palette = window.palette();
    // Set before the button is made, so that the button starts with green as its normal colour.
    palette.setColor(QPalette::ButtonText, kNormalText);
    window.setPalette(palette);
    // The window is the parent and deletes the button.
    button = new THBitBtn("OK", &window);
    QFont font("DejaVu Sans", 14);
    font.setStyleStrategy(QFont::NoAntialias);
    button->setFont(font);
    button->resize(120, 40);
    window.resize(140, 60);
    // Keep the pointer away, or showing the window under it enters the button.
    QCursor::setPos(QPoint(0, 0));
    window.move(300, 300);
    window.show();
    Settle();
  }

  // grab() makes the button paint itself, so a picture shows the current state even if nothing was
  // repainted on screen, and it can raise the paint count. Read the count before taking a picture,
  // or afresh after it.
  QImage Picture() { return button->grab().toImage(); }
};

TEST(HBitBtnTest, StartsWithTheFontColourAndBlue) {
  THBitBtn plain("OK");
  EXPECT_EQ(ToQColor(plain.ColorNormal(), plain.palette()),
            QApplication::palette(&plain).color(QPalette::ButtonText));
  EXPECT_EQ(plain.ColorHighlight(), TColor(0xFF0000));  // blue is the third byte

  ButtonFixture f;  // created under a palette with green button text
  EXPECT_EQ(f.button->ColorNormal(), RGBColor(0, 128, 0));
  EXPECT_EQ(f.button->CaptionColor(), RGBColor(0, 128, 0));
  QImage picture = f.Picture();
  EXPECT_GT(CountPixels(picture, kNormalText), 0);
  EXPECT_EQ(CountPixels(picture, QColor(0, 0, 255)), 0);
}

TEST(HBitBtnTest, CaptionTurnsBlueAtOnceAndBack) {
  ButtonFixture f;
  const QColor blue(0, 0, 255);

  long long before = f.button->PaintCount();
  Enter(*f.button);
  EXPECT_EQ(f.button->PaintCount(), before + 1);  // painted before the notice returned
  QImage picture = f.Picture();
  EXPECT_GT(CountPixels(picture, blue), 0);
  EXPECT_EQ(CountPixels(picture, kNormalText), 0);

  // Read again because the picture above may have added paints.
  before = f.button->PaintCount();
  Leave(*f.button);
  EXPECT_EQ(f.button->PaintCount(), before + 1);
  picture = f.Picture();
  EXPECT_EQ(CountPixels(picture, blue), 0);
  EXPECT_GT(CountPixels(picture, kNormalText), 0);
}

TEST(HBitBtnTest, HandlersReplaceTheImmediateRepaint) {
  ButtonFixture f;
  int enters = 0, exits = 0;
  // A count is never negative, so -1 would show that the handler did not run.
  long long paintsSeenByHandler = -1;
  f.button->SetOnMouseEnter([&] {
    ++enters;
    paintsSeenByHandler = f.button->PaintCount();
  });
  f.button->SetOnMouseExit([&] { ++exits; });

  const long long before = f.button->PaintCount();
  Enter(*f.button);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 0);
  // The handler runs before any painting for the new colour, though the colour itself has already
  // changed when Enter returns.
  EXPECT_EQ(paintsSeenByHandler, before);
  EXPECT_EQ(f.button->PaintCount(), before);  // nothing painted on the spot
  EXPECT_EQ(f.button->CaptionColor(), clBlue);

  // The ordinary repaint shows the new colour.
  Settle();
  EXPECT_GT(f.button->PaintCount(), before);
  EXPECT_GT(CountPixels(f.Picture(), QColor(0, 0, 255)), 0);

  const long long beforeLeave = f.button->PaintCount();
  Leave(*f.button);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(f.button->PaintCount(), beforeLeave);
  Settle();
  EXPECT_GT(CountPixels(f.Picture(), kNormalText), 0);
}

// Three enters and four leaves are sent, but only two of each are real crossings: a repeated
// enter, a repeated leave and a leave without an enter give no notice.
TEST(HBitBtnTest, OneNoticePerCrossing) {
  ButtonFixture f;
  int enters = 0, exits = 0;
  f.button->SetOnMouseEnter([&] { ++enters; });
  f.button->SetOnMouseExit([&] { ++exits; });

  Leave(*f.button);  // not inside yet
  EXPECT_EQ(exits, 0);
  Enter(*f.button);
  Enter(*f.button);
  EXPECT_EQ(enters, 1);
  Leave(*f.button);
  Leave(*f.button);
  EXPECT_EQ(exits, 1);
  Enter(*f.button);
  Leave(*f.button);
  EXPECT_EQ(enters, 2);
  EXPECT_EQ(exits, 2);
}

TEST(HBitBtnTest, NewColoursWaitForTheNextCrossing) {
  ButtonFixture f;
  const QColor blue(0, 0, 255), red(255, 0, 0), purple(128, 0, 128);

  Enter(*f.button);
  f.button->SetColorHighlight(clRed);
  f.button->SetColorNormal(clPurple);
  // Forces a repaint with the new colours already set. The caption stays blue, so the colour is
  // chosen at the crossing and not while painting.
  f.button->update();
  Settle();
  QImage picture = f.Picture();
  EXPECT_GT(CountPixels(picture, blue), 0);
  EXPECT_EQ(CountPixels(picture, red), 0);

  // The leave picks up the purple set while the pointer was inside; the red has to wait for the
  // enter after it.
  Leave(*f.button);
  picture = f.Picture();
  EXPECT_GT(CountPixels(picture, purple), 0);
  EXPECT_EQ(CountPixels(picture, blue), 0);

  Enter(*f.button);
  picture = f.Picture();
  EXPECT_GT(CountPixels(picture, red), 0);
  EXPECT_EQ(CountPixels(picture, purple), 0);
}

// Column range [first, last] of the pixels with the colour, or {-1, -1}.
std::pair<int, int> Columns(const QImage& image, const QColor& color) {
  // Columns form the outer loop, so the first match found is the leftmost one and the last match
  // the rightmost.
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixelColor(x, y).rgb() == color.rgb()) {
        if (first < 0) first = x;
        last = x;
      }
  return {first, last};
}

TEST(HBitBtnTest, GlyphSitsTwelvePixelsBeforeTheCaption) {
  ButtonFixture f;
  const QColor magenta(255, 0, 255), grey(128, 128, 128);
  QPixmap normal(18, 18), disabled(18, 18);
  // Plain fills in colours used nowhere else in the picture make the glyph's edges and its state
  // readable from the pixels.
  normal.fill(magenta);
  disabled.fill(grey);
  f.button->SetGlyph(normal, disabled);
  f.button->setText("|");  // a bar's ink starts at its left bearing
  Settle();

  const QImage picture = f.Picture();
  const auto glyph = Columns(picture, magenta);
  const auto caption = Columns(picture, kNormalText);
  ASSERT_GE(glyph.first, 0);
  ASSERT_GE(caption.first, 0);
  EXPECT_EQ(glyph.second - glyph.first + 1, 18);
  const int bearing = QFontMetrics(f.button->font()).leftBearing(QChar('|'));
  // Counts the empty columns between glyph and ink. With a glyph in columns 20 to 37 and a bearing
  // of 2, the bar's ink has to start at 52: 52 - 38 = 14 = 12 + 2.
  EXPECT_EQ(caption.first - (glyph.second + 1), 12 + bearing);
  EXPECT_EQ(CountPixels(picture, grey), 0);

  f.button->setEnabled(false);
  Settle();
  const QImage off = f.Picture();
  EXPECT_EQ(CountPixels(off, magenta), 0);
  // All 324 pixels must be there, so the disabled glyph is neither scaled nor cut off.
  EXPECT_EQ(CountPixels(off, grey), 18 * 18);

  // Room for image, gap and caption.
  EXPECT_GE(f.button->sizeHint().width(), 18 + 12 + QFontMetrics(f.button->font()).horizontalAdvance("|"));
}

}  // namespace
}  // namespace quenlor
