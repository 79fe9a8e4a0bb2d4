#include "controls/ProgBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace quenlor {

namespace {

// trunc(r * n), taken from the exact product rather than from the rounded
// double: a ratio such as 0.37 is stored slightly below its decimal value, and
// the bar must show that (e = 36, not 37, for 37 % of 101 pixels). fma yields
// the product's rounding error exactly, which is all that is needed to tell
// on which side of a whole number the exact product lies.
double TruncExactProduct(double r, double n) {
  const double p = r * n;
  const double err = std::fma(r, n, -p);
  const double t = std::trunc(p);
  if (t == p) {
    if (p > 0 && err < 0) return t - 1;
    if (p < 0 && err > 0) return t + 1;
  }
  return t;
}

// trunc((c2 - c1) * d + c1) of the exact value, for d in [0, 1); the result
// lies between c1 and c2, so it never goes below zero and trunc is floor.
int BlendChannel(int c1, int c2, double d) {
  const double k = c2 - c1;
  const double p = k * d;
  const double err = std::fma(k, d, -p);
  double f = std::floor(p);
  if (f == p && err < 0) f -= 1;
  return c1 + int(f);
}

// The bar as assistive tools see it: the progress-bar role and a read-only
// value, PosHi within Min..Max.
class ProgBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit ProgBarAccessible(TProgBar* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return QString::number(Bar()->PosHi());
    return QAccessibleWidget::text(t);
  }

  QVariant currentValue() const override { return Bar()->PosHi(); }
  void setCurrentValue(const QVariant&) override {}  // only the program moves the bar
  QVariant maximumValue() const override { return Bar()->Max(); }
  QVariant minimumValue() const override { return Bar()->Min(); }
  QVariant minimumStepSize() const override { return 1; }

 private:
  TProgBar* Bar() const { return static_cast<TProgBar*>(widget()); }
};

QAccessibleInterface* ProgBarAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String(TProgBar::staticMetaObject.className()) && object && object->isWidgetType())
    return new ProgBarAccessible(static_cast<TProgBar*>(object));
  return nullptr;
}

int Lighter(int channel) {
  return std::min(channel + 96, 255);
}
int Darker(int channel) {
  return std::max(channel - 96, 0);
}

}  // namespace

TProgBar::TProgBar(QWidget* parent) : QWidget(parent) {
  static const bool accessible = (QAccessible::installFactory(ProgBarAccessibleFactory), true);
  Q_UNUSED(accessible);
  // Every paint covers every pixel, so Qt need not clear the area first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(101, 15);
}

QSize TProgBar::sizeHint() const {
  return QSize(101, 15);
}

// The long operations set positions from loops that handle no window events;
// a scheduled update() would only appear when the loop ends. repaint() paints
// into the backing store and flushes it to the screen before returning.
void TProgBar::DrawNow() {
  repaint();
}

void TProgBar::SetShowLabel(bool value) {
  if (showLabel_ == value) return;
  showLabel_ = value;
  update();
}

void TProgBar::SetLabelExtension(const QString& value) {
  labelExtension_ = value;
  update();
}

void TProgBar::SetMin(int value) {
  if (min_ == value) return;
  min_ = value;
  DrawNow();
}

void TProgBar::SetMax(int value) {
  if (max_ == value) return;
  max_ = value;
  DrawNow();
}

void TProgBar::SetPosLo(int value) {
  if (posLo_ == value) return;
  posLo_ = value;
  DrawNow();
}

void TProgBar::SetPosHi(int value) {
  if (posHi_ == value) return;
  posHi_ = value;
  DrawNow();
  AnnounceValue();
}

// A load sets PosHi hundreds of times a second; a screen reader that spoke
// each value would lag behind and drown everything else. The first change
// after a quiet interval goes out at once (the loops that move the bar handle
// no events, so a timer could not send it in time); the rest wait for the
// interval to end, and only the value then current is sent.
void TProgBar::AnnounceValue() {
  if (!QAccessible::isActive()) return;
  if (!lastAnnounced_.isValid() || lastAnnounced_.elapsed() >= kAnnounceIntervalMs) {
    SendValue();
    return;
  }
  if (announcePending_) return;
  announcePending_ = true;
  const int wait = int(std::max<qint64>(0, kAnnounceIntervalMs - lastAnnounced_.elapsed()));
  QTimer::singleShot(wait, this, [this] {
    if (announcePending_) SendValue();
  });
}

void TProgBar::SendValue() {
  announcePending_ = false;
  lastAnnounced_.start();
  QAccessibleValueChangeEvent event(this, posHi_);
  QAccessible::updateAccessibility(&event);
}

void TProgBar::SetColor1(TColor value) {
  color1_ = value;
  update();
}

void TProgBar::SetColor2(TColor value) {
  color2_ = value;
  update();
}

void TProgBar::SetBackColor(TColor value) {
  backColor_ = value;
  update();
}

void TProgBar::SetBlockSize(int value) {
  blockSize_ = std::max(value, 1);
  update();
}

void TProgBar::SetBlockLine(int value) {
  blockLine_ = std::max(value, 0);
  update();
}

void TProgBar::SetHorizontal(bool value) {
  horizontal_ = value;
  update();
}

void TProgBar::SetBlocks3D(bool value) {
  blocks3D_ = value;
  update();
}

void TProgBar::StyleChanged(QObject* /*sender*/) {
  update();
}

void TProgBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  Paint(painter);
  ++paintCount_;
}

void TProgBar::Paint(QPainter& painter) {
  const int w = width();
  const int h = height();
  if (w <= 0 || h <= 0) return;
  const int len = horizontal_ ? w : h;

  double rLo = 1000.0;
  double rHi = 1000.0;
  if (min_ != max_) {
    // 64-bit differences: a range wider than 32 bits must not wrap.
    const double range = double(std::int64_t(max_) - min_);
    rLo = double(std::int64_t(posLo_) - min_) / range;
    rHi = double(std::int64_t(posHi_) - min_) / range;
  }

  // Lines beyond either end are clipped away anyway; bounding the indices to
  // one line past each end keeps the loop short for far-out positions
  // without changing a single visible pixel.
  const auto lineIndex = [len](double ratio) {
    const double t = TruncExactProduct(ratio, double(len - 1));
    return int(std::clamp(t, -1.0, double(len)));
  };
  int s = lineIndex(rLo);
  int e = lineIndex(rHi);
  if (s > e) std::swap(s, e);

  // Lines first..last (clipped to the control), across its full extent.
  const auto fillLines = [&](int first, int last, const QColor& color) {
    first = std::max(first, 0);
    last = std::min(last, len - 1);
    if (first > last) return;
    if (horizontal_)
      painter.fillRect(QRect(first, 0, last - first + 1, h), color);
    else
      painter.fillRect(QRect(0, h - 1 - last, w, last - first + 1), color);
  };

  const QColor back = ToQColor(backColor_, palette());
  if (s > 0) fillLines(0, s - 1, back);
  if (e < len) fillLines(e, len - 1, back);

  const int r1 = int(color1_ & 0xFF), g1 = int((color1_ >> 8) & 0xFF), b1 = int((color1_ >> 16) & 0xFF);
  const int r2 = int(color2_ & 0xFF), g2 = int((color2_ >> 8) & 0xFF), b2 = int((color2_ >> 16) & 0xFF);

  if (s != e) {
    for (int i = std::max(s, 0); i <= std::min(e, len - 1); ++i) {
      QColor pen;
      QColor light;
      QColor dark;
      const int m = i % blockSize_;
      if (blockLine_ > 0 && m < blockLine_) {
        pen = light = dark = back;
      } else {
        const double d = double(i) / double(len);
        const int r = BlendChannel(r1, r2, d);
        const int g = BlendChannel(g1, g2, d);
        const int b = BlendChannel(b1, b2, d);
        const QColor plain(r, g, b);
        light = QColor(Lighter(r), Lighter(g), Lighter(b));
        dark = QColor(Darker(r), Darker(g), Darker(b));
        // The raised look: light on the left and top, dark on the right
        // and bottom; a vertical block's first line is its bottom edge.
        if (m == blockLine_ && blockLine_ > 0 && blocks3D_)
          pen = horizontal_ ? light : dark;
        else if (m == blockSize_ - 1 && blockLine_ > 0 && blocks3D_)
          pen = horizontal_ ? dark : light;
        else
          pen = plain;
      }
      if (blocks3D_ && blockLine_ == 0) {
        if (i == s) pen = horizontal_ ? light : dark;
        if (i == e) pen = horizontal_ ? dark : light;
      }

      fillLines(i, i, pen);
      if (blocks3D_) {
        if (horizontal_) {
          painter.fillRect(QRect(i, 0, 1, 1), light);
          painter.fillRect(QRect(i, h - 1, 1, 1), dark);
        } else {
          painter.fillRect(QRect(0, h - 1 - i, 1, 1), light);
          painter.fillRect(QRect(w - 1, h - 1 - i, 1, 1), dark);
        }
      }
    }
  }

  if (showLabel_) {
    const QString text = QString::number(posHi_) + labelExtension_;
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics metrics = painter.fontMetrics();
    const int tw = metrics.horizontalAdvance(text);
    const int th = metrics.height();
    painter.drawText((w - tw) / 2, (h - th) / 2 + metrics.ascent(), text);
  }
}

}  // namespace quenlor
