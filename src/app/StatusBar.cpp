#include "app/StatusBar.h"

#include <QLabel>
#include <QSizeGrip>
#include <algorithm>
#include <numeric>
#include <optional>

#include "app/AccessibleRole.h"
#include "app/Cp1252.h"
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

}  // namespace

WindowStatusBar::WindowStatusBar(QWidget* parent) : QWidget(parent) {
  widths_.fill(kPanelWidth);
  setObjectName(QStringLiteral("StatusBar"));
  SetAccessibleRole(this, QAccessible::StatusBar);
  setAccessibleName(QStringLiteral("Status bar"));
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
        QStringLiteral("Number of ") + FromCp1252(what).toLower());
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

QString WindowStatusBar::CountText(Page page, std::size_t rows) {
  return FromCp1252(LookOf(page).statusPrefix) + QString::number(rows);
}

void WindowStatusBar::SetCount(Page page, std::size_t rows) {
  SetText(LookOf(page).statusPanel, CountText(page, rows));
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
// fit loses both ends, and "racks: 100000" reads as a smaller count. Without
// `floor` the panel is only as wide as its text.
int WindowStatusBar::PanelWidth(std::size_t panel, const QString& text, bool floor) const {
  const QLabel* label = Panels.at(panel);
  const int least = floor ? kPanelWidth : PanelMargin(*label);
  if (text.isEmpty()) return least;
  return std::max(least, label->fontMetrics().horizontalAdvance(text) + PanelMargin(*label));
}

std::array<QString, WindowStatusBar::kForms> WindowStatusBar::Forms(std::size_t panel) const {
  std::array<QString, kForms> forms;
  forms[0] = texts_[panel];
  forms[1] = tightTexts_[panel].isEmpty() ? forms[0] : tightTexts_[panel];
  // Without the word: "Tracks: 95930/1000000" → "95930/1000000".
  const qsizetype colon = forms[1].indexOf(QStringLiteral(": "));
  forms[2] = colon < 0 ? forms[1] : forms[1].mid(colon + 2);
  // Without the total: the count shown alone, "95930".
  qsizetype digits = 0;
  while (digits < forms[2].size() && forms[2][digits].isDigit()) ++digits;
  forms[3] = digits == 0 ? forms[2] : forms[2].left(digits);
  return forms;
}

// Short of room the panels give up words, never digits: first the tight
// form, then the 80-pixel width of panels whose text is shorter, then the
// word of the widest panels, then their totals. Each step goes to the panel
// that needs the most room, so a short count keeps its word longest.
void WindowStatusBar::LayoutPanels() {
  const int barHeight = height();
  const int grip = SizeGrip->sizeHint().width();
  // The progress bar's left and right margins.
  const int room = width() - 24;
  std::array<std::array<QString, kForms>, kCountPanels> forms;
  for (std::size_t i = 0; i < kCountPanels; ++i) forms[i] = Forms(i);
  std::array<std::size_t, kCountPanels> level{};
  bool floor = true;
  std::array<int, kCountPanels> needed{};
  const auto measure = [&] {
    for (std::size_t i = 0; i < kCountPanels; ++i) needed[i] = PanelWidth(i, forms[i][level[i]], floor);
    return std::accumulate(needed.begin(), needed.end(), 0);
  };
  if (measure() > room) {
    level.fill(1);
    if (measure() > room) {
      floor = false;
      for (std::size_t step = 2; step < kForms && measure() > room; ++step) {
        while (measure() > room) {
          std::optional<std::size_t> widest;
          for (std::size_t i = 0; i < kCountPanels; ++i)
            if (level[i] < step && forms[i][step] != forms[i][level[i]] &&
                (!widest || needed[i] > needed[*widest]))
              widest = i;
          if (!widest) break;
          level[*widest] = step;
        }
      }
    }
  }
  measure();
  int left = 0;
  for (std::size_t i = 0; i < kCountPanels; ++i) {
    QLabel* panel = Panels[i];
    const int width = widths_[i] = needed[i];
    const QString& text = forms[i][level[i]];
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
