#pragma once

#include <QPixmap>
#include <QPushButton>
#include <functional>

#include "controls/Colors.h"

namespace quenlor {

// A push button with an image beside its caption whose caption changes
// colour while the mouse pointer is over it, and which reports the pointer
// entering and leaving.
class THBitBtn : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(uint ColorNormal READ ColorNormal WRITE SetColorNormal)
  Q_PROPERTY(uint ColorHighlight READ ColorHighlight WRITE SetColorHighlight)

 public:
  // Space between the image and the caption, in pixels.
  static constexpr int kGlyphSpacing = 12;

  explicit THBitBtn(QWidget* parent = nullptr);
  explicit THBitBtn(const QString& caption, QWidget* parent = nullptr);

  // The image for the enabled and for the disabled button.
  void SetGlyph(const QPixmap& normal, const QPixmap& disabled);

  // Caption colours while the pointer is off and on the button. Setting one
  // only stores it: the caption shows it from the next crossing on.
  TColor ColorNormal() const { return colorNormal_; }
  void SetColorNormal(TColor value) { colorNormal_ = value; }
  TColor ColorHighlight() const { return colorHighlight_; }
  void SetColorHighlight(TColor value) { colorHighlight_ = value; }

  // Called once per crossing of the button's edge. While a handler is set
  // the button leaves the new caption colour to its next ordinary repaint.
  void SetOnMouseEnter(std::function<void()> handler) { onMouseEnter_ = std::move(handler); }
  void SetOnMouseExit(std::function<void()> handler) { onMouseExit_ = std::move(handler); }

  // The colour the caption is drawn in now.
  TColor CaptionColor() const { return captionColor_; }

  // Completed paints since creation.
  long long PaintCount() const { return paintCount_; }

  QSize sizeHint() const override;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void SetCaptionColor(TColor color);

  TColor colorNormal_;
  TColor colorHighlight_ = clBlue;
  TColor captionColor_;
  QPixmap glyph_;
  QPixmap glyphDisabled_;
  std::function<void()> onMouseEnter_;
  std::function<void()> onMouseExit_;
  bool pointerInside_ = false;
  long long paintCount_ = 0;
};

}  // namespace quenlor
