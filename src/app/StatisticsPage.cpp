#include "app/StatisticsPage.h"

#include <QGroupBox>
#include <QLabel>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <tuple>

#include "app/Cp1252.h"
#include "app/TabLabel.h"
#if QUENLOR_CHARTS
#include "app/StatisticsCharts.h"
#endif

namespace quenlor::app {

namespace {

constexpr int kContentWidth = 463;
constexpr int kContentHeight = 663;
constexpr int kBoxLeft = 10;
constexpr int kBoxWidth = 443;
constexpr int kLabelLeft = 8;
constexpr int kLabelTop = 20;
constexpr int kLabelStep = 20;
constexpr int kScopeTop = 8;
constexpr int kScopeGap = 6;

// The first place inside `box` below its title and the top line of its
// frame (where the box puts its contents), with two pixels of air.
int LabelTopIn(const QGroupBox* box) {
  return box->contentsRect().top() + 2;
}

// Eleven group boxes, 443 wide at 10 from the left, labels at 8 from the
// box's left edge and 20, 40, 60 from its top (see LayOut for where they
// widen and move down).
struct BoxDesign {
  const char* name;
  const char* caption;
  int top;
  int height;
  std::initializer_list<int> labels;  // indexes into kStatisticsLabelNames
};

}  // namespace

StatisticsPage::StatisticsPage(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("ScrollBox2"));
  setAccessibleName(QStringLiteral("Statistics"));
  setWidgetResizable(false);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("ScrollBox2Content"));
  content->setFixedSize(kContentWidth, kContentHeight);
  setWidget(content);

  const BoxDesign designs[] = {
      {"CodecGroupBox", " Codecs ", 8, 67, {1, 2}},
      {"AlbumGroupBox", " Album Tag ", 78, 47, {0}},
      {"TitleGroupBox", " Title Tag ", 128, 47, {3}},
      {"ArtistGroupBox", " Artist Tag ", 178, 47, {4}},
      {"GenreGroupBox", " Genre Tag ", 228, 47, {5}},
      {"TrackGroupBox", " Track Number  ", 278, 47, {6}},
      {"LengthGroupBox", " Track Length (Time)  ", 328, 67, {7, 8}},
      {"SizeGroupBox", " Filesize ", 398, 67, {9, 10}},
      {"YearGroupBox", " Year Tag ", 468, 47, {11}},
      {"FileNameGroupBox", " Filename ", 518, 47, {12}},
      {"TotalGroupBox", " Total ", 568, 87, {14, 15, 13}},
  };
  static_assert(std::size(designs) == std::tuple_size_v<decltype(boxes_)>);
  for (std::size_t i = 0; i < std::size(designs); ++i) {
    const BoxDesign& d = designs[i];
    auto* box = new QGroupBox(QString::fromLatin1(d.caption), content);
    box->setObjectName(QString::fromLatin1(d.name));
    box->setGeometry(kBoxLeft, d.top, kBoxWidth, d.height);
    box->setAccessibleName(box->title().trimmed());
    boxes_[i] = {box, d.top};
    int top = kLabelTop;
    for (int index : d.labels) {
      auto* label = new TabLabel(box);
      label->setObjectName(
          QString::fromLatin1(kStatisticsLabelNames[static_cast<std::size_t>(index)].data()));
      label->move(kLabelLeft, top);
      label->setAccessibleDescription(QString::fromLatin1(d.caption).trimmed());
      label->SetText(QString());
      labels_[static_cast<std::size_t>(index)] = label;
      top += kLabelStep;
    }
  }
#if QUENLOR_CHARTS
  charts_ = new StatisticsCharts(content);
  // The charts below the boxes' design area.
  charts_->setGeometry(kBoxLeft, kContentHeight, kBoxWidth, charts_->height());
  height_ = charts_->geometry().bottom() + 1 + 8;  // the top margin below too
#else
  // The figures alone: the design area, which ends with the top margin
  // below the Total box.
  height_ = kContentHeight;
#endif
  content->setFixedHeight(height_);

  scope_ = new QLabel(content);
  scope_->setObjectName(QStringLiteral("ScopeLabel"));
  scope_->move(kBoxLeft, kScopeTop);
  scope_->hide();
}

void StatisticsPage::Show(const StatisticsTexts& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i) labels_[i]->SetText(FromCp1252(texts[i]));
  LayOut();
}

void StatisticsPage::ShowCharts([[maybe_unused]] const StatisticsFigures& figures) {
#if QUENLOR_CHARTS
  charts_->Show(figures);
#endif
}

void StatisticsPage::ShowFigures(const StatisticsFigures& figures) {
  Show(StatisticsTextsOf(figures));
  ShowCharts(figures);
}

void StatisticsPage::Clear() {
  for (TabLabel* label : labels_) label->SetText(QString());
#if QUENLOR_CHARTS
  charts_->Clear();
#endif
}

void StatisticsPage::SetScope(const QString& text) {
  scope_->setText(text);
  scope_->setAccessibleName(text);
  scope_->setVisible(!text.isEmpty());
  LayOut();
}

// The group boxes keep their places and order; they widen together to the
// widest label, so a codec line with six-figure counts is not cut at 443
// pixels. The labels stay 20 pixels apart but start below the box's title
// and frame line where the style draws those lower than 20 pixels down.
void StatisticsPage::LayOut() {
  QWidget* content = widget();
  int width = kBoxWidth;
  for (const TabLabel* label : labels_) width = std::max(width, 2 * kLabelLeft + label->sizeHint().width());
  int shift = 0;
  if (!scope_->text().isEmpty()) {
    scope_->adjustSize();
    width = std::max(width, scope_->width());
    shift = scope_->height() + kScopeGap;
  }
  for (const Box& b : boxes_) {
    b.box->setGeometry(kBoxLeft, b.top + shift, width, b.box->height());
    int top = std::max(kLabelTop, LabelTopIn(b.box));
    for (TabLabel* label : b.box->findChildren<TabLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
      label->move(kLabelLeft, top);
      top += kLabelStep;
    }
  }
#if QUENLOR_CHARTS
  charts_->setGeometry(kBoxLeft, kContentHeight + shift, width, charts_->height());
#endif
  content->setFixedSize(kBoxLeft + width + 10, height_ + shift);
}

}  // namespace quenlor::app
