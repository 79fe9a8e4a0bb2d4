#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "controls/Colors.h"

class QPainter;

namespace quenlor {

// A progress bar that shows the span PosLo..PosHi of the range Min..Max as a
// row of blocks blending from Color1 at its start edge to Color2 at its end
// edge. It is an ordinary (alien) child widget with no native window.
//
// To assistive tools it is a progress bar whose value is PosHi within Min..Max;
// changes of PosHi are announced at most once per kAnnounceIntervalMs, and a
// change withheld is announced when the interval is over, so the last value
// is always heard.
class TProgBar : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool ShowLabel READ ShowLabel WRITE SetShowLabel)
  Q_PROPERTY(QString LabelExtension READ LabelExtension WRITE SetLabelExtension)
  Q_PROPERTY(int Min READ Min WRITE SetMin)
  Q_PROPERTY(int Max READ Max WRITE SetMax)
  Q_PROPERTY(int PosLo READ PosLo WRITE SetPosLo)
  Q_PROPERTY(int PosHi READ PosHi WRITE SetPosHi)
  Q_PROPERTY(uint Color1 READ Color1 WRITE SetColor1)
  Q_PROPERTY(uint Color2 READ Color2 WRITE SetColor2)
  Q_PROPERTY(uint BackColor READ BackColor WRITE SetBackColor)
  Q_PROPERTY(int BlockSize READ BlockSize WRITE SetBlockSize)
  Q_PROPERTY(int BlockLine READ BlockLine WRITE SetBlockLine)
  Q_PROPERTY(bool Horizontal READ Horizontal WRITE SetHorizontal)
  Q_PROPERTY(bool Blocks3D READ Blocks3D WRITE SetBlocks3D)

 public:
  explicit TProgBar(QWidget* parent = nullptr);

  bool ShowLabel() const { return showLabel_; }
  void SetShowLabel(bool value);
  const QString& LabelExtension() const { return labelExtension_; }
  void SetLabelExtension(const QString& value);

  // The range and the span. A new value is drawn before the setter returns,
  // even when the caller runs a long loop that handles no events; setting
  // the present value again does nothing at all.
  int Min() const { return min_; }
  void SetMin(int value);
  int Max() const { return max_; }
  void SetMax(int value);
  int PosLo() const { return posLo_; }
  void SetPosLo(int value);
  int PosHi() const { return posHi_; }
  void SetPosHi(int value);

  // Color1 and Color2 must be plain colours: the blend works on their
  // channels. BackColor may name a system colour.
  TColor Color1() const { return color1_; }
  void SetColor1(TColor value);
  TColor Color2() const { return color2_; }
  void SetColor2(TColor value);
  TColor BackColor() const { return backColor_; }
  void SetBackColor(TColor value);

  // BlockSize is the period of the block pattern (stored as at least 1),
  // BlockLine the gap lines at the start of each period (at least 0; 0 draws
  // one continuous bar).
  int BlockSize() const { return blockSize_; }
  void SetBlockSize(int value);
  int BlockLine() const { return blockLine_; }
  void SetBlockLine(int value);

  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool value);
  bool Blocks3D() const { return blocks3D_; }
  void SetBlocks3D(bool value);

  // The label's font is the widget's font (setFont).

  // Schedules a repaint; shaped to be connected to any change notification.
  void StyleChanged(QObject* sender = nullptr);

  // Completed paints since creation.
  long long PaintCount() const { return paintCount_; }

  static constexpr int kAnnounceIntervalMs = 250;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

  // Draws every pixel of the control with the current values.
  void Paint(QPainter& painter);

 private:
  void DrawNow();
  void AnnounceValue();
  void SendValue();

  bool showLabel_ = true;
  QString labelExtension_ = QStringLiteral(" %");
  int min_ = 0;
  int max_ = 100;
  int posLo_ = 0;
  int posHi_ = 0;
  TColor color1_ = clYellow;
  TColor color2_ = clRed;
  TColor backColor_ = clWhite;
  int blockSize_ = 10;
  int blockLine_ = 2;
  bool horizontal_ = true;
  bool blocks3D_ = false;
  long long paintCount_ = 0;
  QElapsedTimer lastAnnounced_;
  bool announcePending_ = false;
};

}  // namespace quenlor
