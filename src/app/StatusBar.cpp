#include "app/StatusBar.h"

#include <QLabel>
#include <QSizeGrip>
#include <algorithm>
#include <limits>
#include <numeric>

#include "app/TablePage.h"
#include "controls/ProgBar.h"

namespace quenlor::app {

namespace {

// Two pixels between panels, the sunken frame on both sides, and a few
// pixels of air so the text does not touch the frame.
int PanelMargin(const QLabel& label) {
  constexpr int kAir = 4;
  return 2 * label.frameWidth() + 2 * kAir + 2;
}

// The largest cap for which the panels, none cut below `floor`, fit in
// `room`; the widest give way first.
template <std::size_t N>
int WidthCap(const std::array<int, N>& widths, int room, int floor) {
  const auto total = [&](int cap) {
    int sum = 0;
    for (int w : widths) sum += std::min(w, cap);
    return sum;
  };
  int low = floor;
  int high = *std::max_element(widths.begin(), widths.end());
  while (low < high) {
    const int mid = low + (high - low + 1) / 2;
    if (total(mid) <= room)
      low = mid;
    else
      high = mid - 1;
  }
  return low;
}

}  // namespace

WindowStatusBar::WindowStatusBar(QWidget* parent) : QWidget(parent) {
  widths_.fill(kPanelWidth);
  setObjectName(QStringLiteral("StatusBar"));
  setFixedHeight(kHeight);
  for (std::size_t i = 0; i < Panels.size(); ++i) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setTextFormat(Qt::PlainText);
    panel->setAlignment((i < kCountPanels ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    Panels[i] = panel;
  }
  SizeGrip = new QSizeGrip(this);
  SizeGrip->setObjectName(QStringLiteral("SizeGrip"));

  ProgBar = new TProgBar(this);
  ProgBar->setObjectName(QStringLiteral("ProgBar"));
  ProgBar->SetShowLabel(false);
  ProgBar->SetLabelExtension(QStringLiteral(" %"));
  ProgBar->SetMin(0);
  ProgBar->SetMax(100);
  ProgBar->SetPosLo(0);
  ProgBar->SetPosHi(100);
  ProgBar->SetColor1(clYellow);
  ProgBar->SetColor2(clLime);
  ProgBar->SetBackColor(clBtnFace);
  ProgBar->SetBlockSize(8);
  ProgBar->SetBlockLine(2);
  ProgBar->SetHorizontal(true);
  ProgBar->SetBlocks3D(true);
  ProgBar->raise();

  // "Number of tracks" … from the texts before the counts ("Tracks: ").
  for (const TablePageLook& look : kTablePageLooks) {
    std::string_view what = look.statusPrefix;
    what = what.substr(0, what.find(':'));
    Panels[static_cast<std::size_t>(look.statusPanel)]->setAccessibleDescription(
        QStringLiteral("Number of ") +
        QString::fromLatin1(what.data(), static_cast<qsizetype>(what.size())).toLower());
  }
  ProgBar->setAccessibleName(QStringLiteral("Progress"));
}

QString WindowStatusBar::Text(int panel) const {
  const auto i = static_cast<std::size_t>(panel);
  if (i < kCountPanels) return texts_.at(i);
  return Panels.at(i)->text();
}

void WindowStatusBar::SetText(int panel, const QString& text, const QString& tight) {
  const auto i = static_cast<std::size_t>(panel);
  if (i < kCountPanels) {
    texts_.at(i) = text;
    tightTexts_.at(i) = tight;
  } else {
    Panels.at(i)->setText(text);
  }
  LayoutPanels();
  PlaceProgressBar();
}

void WindowStatusBar::PlaceProgressBar() {
  const int w = std::accumulate(widths_.begin(), widths_.end(), 0);
  ProgBar->setGeometry(w + 4, 4, std::max(0, width() - w - 20), height() - 6);
}

void WindowStatusBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutPanels();
  PlaceProgressBar();
}

// 80 pixels, or wider where the text needs it: a centred text that does not
// fit loses both ends, and "racks: 100000" reads as a smaller count.
int WindowStatusBar::PanelWidth(std::size_t panel, const QString& text) const {
  if (text.isEmpty()) return kPanelWidth;
  const QLabel* label = Panels.at(panel);
  return std::max(kPanelWidth, label->fontMetrics().horizontalAdvance(text) + PanelMargin(*label));
}

void WindowStatusBar::LayoutPanels() {
  const int barHeight = height();
  const int grip = SizeGrip->sizeHint().width();
  // The progress bar's left and right margins.
  const int room = width() - 24;
  std::array<QString, kCountPanels> shown = texts_;
  std::array<int, kCountPanels> needed{};
  const auto measure = [&] {
    for (std::size_t i = 0; i < kCountPanels; ++i) needed[i] = PanelWidth(i, shown[i]);
    return std::accumulate(needed.begin(), needed.end(), 0);
  };
  int cap = std::numeric_limits<int>::max();
  if (measure() > room) {
    for (std::size_t i = 0; i < kCountPanels; ++i)
      if (!tightTexts_[i].isEmpty()) shown[i] = tightTexts_[i];
    if (measure() > room) cap = WidthCap(needed, room, kPanelWidth);
  }
  int left = 0;
  for (std::size_t i = 0; i < kCountPanels; ++i) {
    QLabel* panel = Panels[i];
    const int width = widths_[i] = std::min(needed[i], cap);
    const QString text = width >= needed[i] ? shown[i]
                                            : panel->fontMetrics().elidedText(shown[i], Qt::ElideRight,
                                                                              width - PanelMargin(*panel));
    panel->setText(text);
    const bool whole = text == texts_[i];
    panel->setToolTip(whole ? QString() : texts_[i]);
    panel->setAccessibleName(whole ? QString() : texts_[i]);
    panel->setGeometry(left, 2, width - 2, barHeight - 2);
    left += width;
  }
  Panels[kCountPanels]->setGeometry(left, 2, std::max(50, this->width() - left - grip), barHeight - 2);
  SizeGrip->setGeometry(this->width() - grip, barHeight - std::min(barHeight, SizeGrip->sizeHint().height()),
                        grip, std::min(barHeight, SizeGrip->sizeHint().height()));
}

}  // namespace quenlor::app
