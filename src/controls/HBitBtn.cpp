/*
 * Draws a push button with its image and caption centred as one group, and recolours the caption
 * when the pointer crosses the edge. A crossing flips the flag, stores the new caption colour and
 * schedules a paint, then either calls the handler or repaints at once; paintEvent reads the
 * stored colour. sizeHint and paintEvent each add up image, gap and text in the same way, so a
 * change to the layout in one needs the same change in the other.
 */
#include "controls/HBitBtn.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <algorithm>

namespace quenlor {

THBitBtn::THBitBtn(QWidget* parent) : THBitBtn(QString(), parent) {}

// The palette's button text colour is taken once, as plain channels, so a later palette change
// does not reach it. captionColor_ copies colorNormal_, which must therefore stay declared before
// it in the class.
THBitBtn::THBitBtn(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent),
      colorNormal_(FromQColor(palette().color(QPalette::ButtonText))),
      captionColor_(colorNormal_) {}

void THBitBtn::SetGlyph(const QPixmap& normal, const QPixmap& disabled) {
  glyph_ = normal;
  glyphDisabled_ = disabled;
  updateGeometry();
  update();
}

void THBitBtn::SetCaptionColor(TColor color) {
  captionColor_ = color;
  update();
}

// Qt can deliver an extra enter or leave, for instance around popups; the
// flag keeps the notices to exactly one per crossing of the edge.
void THBitBtn::enterEvent(QEnterEvent* event) {
  QPushButton::enterEvent(event);
  if (pointerInside_) return;
  pointerInside_ = true;
  // Stored before the handler runs, so a handler that asks CaptionColor() already gets the
  // highlight colour.
  SetCaptionColor(colorHighlight_);
  if (onMouseEnter_)
    onMouseEnter_();
  else
    repaint();
}

void THBitBtn::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  if (!pointerInside_) return;
  pointerInside_ = false;
  SetCaptionColor(colorNormal_);
  if (onMouseExit_)
    onMouseExit_();
  else
    repaint();
}

namespace {

// Measures in layout units, not stored pixels: an image 48 pixels wide with a device pixel ratio
// of 2 counts as 24.
QSize GlyphSize(const QPixmap& pixmap) {
  return pixmap.isNull() ? QSize(0, 0) : pixmap.deviceIndependentSize().toSize();
}

}  // namespace

QSize THBitBtn::sizeHint() const {
  ensurePolished();
  QStyleOptionButton option;
  initStyleOption(&option);
  option.icon = QIcon();
  const QFontMetrics metrics = fontMetrics();
  const QSize glyph = GlyphSize(glyph_);
  const int textWidth = text().isEmpty() ? 0 : metrics.size(Qt::TextShowMnemonic, text()).width();
  const int spacing = (glyph.width() > 0 && textWidth > 0) ? kGlyphSpacing : 0;
  const QSize contents(glyph.width() + spacing + textWidth, std::max(glyph.height(), metrics.height()));
  return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
}

// The style draws the frame; image and caption are laid out here because Qt's
// own button label keeps a fixed 4-pixel gap and takes the caption colour
// from the palette.
void THBitBtn::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.icon = QIcon();
  painter.drawControl(QStyle::CE_PushButtonBevel, option);

  QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  if (option.state & (QStyle::State_On | QStyle::State_Sunken))
    contents.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));

  const QPixmap& glyph = (isEnabled() || glyphDisabled_.isNull()) ? glyph_ : glyphDisabled_;
  const QSize glyphSize = GlyphSize(glyph);
  const QFontMetrics metrics = fontMetrics();
  int flags = Qt::AlignLeft | Qt::AlignVCenter;
  flags |= style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this) ? Qt::TextShowMnemonic
                                                                           : Qt::TextHideMnemonic;
  const int textWidth = text().isEmpty() ? 0 : metrics.size(flags, text()).width();
  const int spacing = (glyphSize.width() > 0 && textWidth > 0) ? kGlyphSpacing : 0;
  const int total = glyphSize.width() + spacing + textWidth;
  // With contents at x 6 and 120 wide, an image of 24 and a caption of 60, total is 24 + 12 + 60 =
  // 96, left is 6 + 12 = 18 and the caption starts at 54.
  const int left = contents.x() + (contents.width() - total) / 2;

  if (!glyph.isNull())
    painter.drawPixmap(QPoint(left, contents.y() + (contents.height() - glyphSize.height()) / 2), glyph);

  if (textWidth > 0) {
    const QColor color = isEnabled() ? ToQColor(captionColor_, palette())
                                     : palette().color(QPalette::Disabled, QPalette::ButtonText);
    painter.setPen(color);
    const int textLeft = left + glyphSize.width() + spacing;
    // QRect::right() is x + width - 1, hence the + 1. Where the contents are narrower than the
    // group, textWidth wins, so the rectangle does not cut the caption short.
    const int room = std::max(textWidth, contents.right() + 1 - textLeft);
    painter.drawText(QRect(textLeft, contents.y(), room, contents.height()), flags, text());
  }

  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
  ++paintCount_;
}

}  // namespace quenlor
