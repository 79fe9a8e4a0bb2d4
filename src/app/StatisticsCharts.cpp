#include "app/StatisticsCharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QPieSeries>
#include <QPieSlice>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "app/Cp1252.h"

namespace quenlor::app {

namespace {

constexpr int kCodecChartHeight = 240;
constexpr int kBarChartHeight = 300;
constexpr int kChartGap = 8;

const QString kYearTitle = QStringLiteral("Tracks per Year");

QChartView* ChartView(QWidget* parent, const char* name, const QString& title, int height) {
  auto* chart = new QChart;
  chart->setTitle(title);
  // The figures change only with a load, which already made the user wait:
  // they appear at once, not grown by an animation.
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setBackgroundRoundness(0);
  // The frame lines up with the group boxes above.
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  auto* view = new QChartView(chart, parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setRenderHint(QPainter::Antialiasing);
  view->setFrameShape(QFrame::NoFrame);
  view->setFixedHeight(height);
  view->setAccessibleName(title + QStringLiteral(" chart"));
  return view;
}

// A step of 1, 2 or 5 times a power of ten that splits 0..max into at most
// about five whole-number intervals.
double WholeTickStep(double max) {
  double step = 1;
  while (max / step > 5) {
    if (max / (step * 2) <= 5) return step * 2;
    if (max / (step * 5) <= 5) return step * 5;
    step *= 10;
  }
  return step;
}

void SetCountRange(QValueAxis* axis, double max) {
  const double step = WholeTickStep(std::max(max, 1.0));
  axis->setTickAnchor(0);
  axis->setTickInterval(step);
  axis->setRange(0, std::ceil(std::max(max, 1.0) / step) * step);
}

// The first year when every year is a plain number of a calendar and the
// years span few enough bars to draw one for each; otherwise the years are
// names, one bar each.
std::optional<int> YearScale(const std::vector<YearCount>& years) {
  constexpr int kMostBars = 500;
  std::optional<int> first, last;
  for (const YearCount& y : years) {
    const std::string& text = y.year;
    if (text.empty() || text.size() > 4 || text[0] == '0' ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    const int year = std::stoi(text);
    if (last && year <= *last) return std::nullopt;  // the figures come sorted
    if (!first) first = year;
    last = year;
  }
  if (!first || *last - *first >= kMostBars) return std::nullopt;
  return first;
}

// The round step (1, 2, 5 times a power of ten) of at least `fewest`.
int RoundStep(int fewest) {
  for (int power = 1;; power *= 10)
    for (int m : {1, 2, 5})
      if (m * power >= fewest) return m * power;
}

}  // namespace

StatisticsCharts::StatisticsCharts(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("StatisticsCharts"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kChartGap);

  codecView_ = ChartView(this, "CodecChartView", QStringLiteral("Codecs"), kCodecChartHeight);
  codecSeries_ = new QPieSeries(codecView_);
  codecSeries_->setHoleSize(0.4);
  codecSeries_->setPieSize(0.8);
  codecView_->chart()->addSeries(codecSeries_);
  codecView_->chart()->legend()->setAlignment(Qt::AlignRight);

  knownView_ = ChartView(this, "KnownChartView", QStringLiteral("Tags Known"), kBarChartHeight);
  {
    QChart* chart = knownView_->chart();
    knownSet_ = new QBarSet(QStringLiteral("Known"));
    auto* series = new QHorizontalBarSeries(knownView_);
    series->append(knownSet_);
    chart->addSeries(series);
    knownAxis_ = new QBarCategoryAxis(knownView_);
    knownAxis_->setTruncateLabels(false);
    chart->addAxis(knownAxis_, Qt::AlignLeft);
    series->attachAxis(knownAxis_);
    knownValueAxis_ = new QValueAxis(knownView_);
    knownValueAxis_->setRange(0, 100);
    knownValueAxis_->setTickCount(6);
    knownValueAxis_->setLabelFormat(QStringLiteral("%i %%"));
    chart->addAxis(knownValueAxis_, Qt::AlignBottom);
    series->attachAxis(knownValueAxis_);
    chart->legend()->setVisible(false);
  }

  yearView_ = ChartView(this, "YearChartView", kYearTitle, kBarChartHeight);
  {
    QChart* chart = yearView_->chart();
    yearSet_ = new QBarSet(QStringLiteral("Tracks"));
    auto* series = new QBarSeries(yearView_);
    series->append(yearSet_);
    series->setBarWidth(0.8);
    chart->addSeries(series);
    // Bar i stands at i; the axis names a year at some of them, so the
    // years stay readable however many there are.
    yearAxis_ = new QCategoryAxis(yearView_);
    yearAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    yearAxis_->setTruncateLabels(false);
    yearAxis_->setGridLineVisible(false);
    chart->addAxis(yearAxis_, Qt::AlignBottom);
    series->attachAxis(yearAxis_);
    connect(chart, &QChart::plotAreaChanged, this, [this] { LabelYears(); });
    yearValueAxis_ = new QValueAxis(yearView_);
    yearValueAxis_->setTickType(QValueAxis::TicksDynamic);
    yearValueAxis_->setLabelFormat(QStringLiteral("%i"));
    SetCountRange(yearValueAxis_, 1);
    chart->addAxis(yearValueAxis_, Qt::AlignLeft);
    series->attachAxis(yearValueAxis_);
    chart->legend()->setVisible(false);
  }

  for (QChartView* view : {codecView_, knownView_, yearView_}) column->addWidget(view);
  setFixedHeight(kCodecChartHeight + 2 * kBarChartHeight + 2 * kChartGap);
  ApplyFonts();
  ApplyPalette();
}

void StatisticsCharts::Clear() {
  codecSeries_->clear();
  knownSet_->remove(0, knownSet_->count());
  knownAxis_->clear();
  yearSet_->remove(0, yearSet_->count());
  years_.clear();
  firstYear_.reset();
  LabelYears();
  SetCountRange(yearValueAxis_, 1);
  yearAxis_->setTitleText(QString());
  yearAxis_->setTitleVisible(false);
  for (QChartView* view : {codecView_, knownView_, yearView_}) view->setAccessibleDescription(QString());
}

void StatisticsCharts::Show(const StatisticsFigures& figures) {
  Clear();
  const std::size_t n = figures.tracks;
  if (n == 0) return;
  const auto share = [n](std::size_t k) { return QString::fromStdString(ShareText(k, n)); };

  QStringList codecParts;
  for (int c = 0; c < kCodecClassCount; ++c) {
    const std::size_t k = figures.codecs[static_cast<std::size_t>(c)];
    // As in the labels above: Other only when there are such tracks.
    if (c == kOtherClass && k == 0) continue;
    const QString name = QString::fromLatin1(kCodecClassNames[static_cast<std::size_t>(c)].data());
    const QString label = QStringLiteral("%1: %2 %").arg(name, share(k));
    codecSeries_->append(label, static_cast<double>(k));
    codecParts << QStringLiteral("%1: %2 (%3 %)").arg(name).arg(k).arg(share(k));
  }
  codecView_->setAccessibleDescription(codecParts.join(QStringLiteral(", ")));

  QStringList tags, knownParts;
  QList<qreal> shares;
  // The axis runs from the bottom up: the last tag first puts Album on top,
  // in the order of the group boxes.
  for (int t = kTagCount - 1; t >= 0; --t) {
    const QString name = QString::fromLatin1(kTagNames[static_cast<std::size_t>(t)].data());
    const QString text = share(figures.known[static_cast<std::size_t>(t)]);
    // The share in the labels' own form, two decimals always.
    tags << QStringLiteral("%1: %2 %").arg(name, text);
    shares << text.toDouble();
    knownParts.prepend(QStringLiteral("%1: %2 %").arg(name, text));
  }
  knownAxis_->append(tags);
  knownSet_->append(shares);
  knownView_->setAccessibleDescription(knownParts.join(QStringLiteral(", ")));

  QStringList yearParts;
  QList<qreal> counts;
  double most = 0;
  firstYear_ = YearScale(figures.years);
  for (const YearCount& y : figures.years) {
    const QString year = FromCp1252(y.year);
    if (firstYear_) {
      // One bar for every year from the first on, so a year without tracks
      // leaves its gap.
      const int at = year.toInt() - *firstYear_;
      while (years_.size() < at) {
        years_ << QString::number(*firstYear_ + years_.size());
        counts << 0;
      }
    }
    years_ << year;
    counts << static_cast<double>(y.tracks);
    most = std::max(most, static_cast<double>(y.tracks));
    yearParts << QStringLiteral("%1: %2").arg(year).arg(y.tracks);
  }
  yearSet_->append(counts);
  LabelYears();
  SetCountRange(yearValueAxis_, most);
  // Below the years rather than in the title, which would not fit.
  const std::size_t unknown = figures.UnknownYears();
  yearAxis_->setTitleText(unknown == 0
                              ? QString()
                              : QStringLiteral("%1 %2 of unknown year not shown")
                                    .arg(unknown)
                                    .arg(unknown == 1 ? QStringLiteral("track") : QStringLiteral("tracks")));
  yearAxis_->setTitleVisible(unknown > 0);
  yearView_->setAccessibleDescription(yearParts.join(QStringLiteral(", ")));
  ApplyPalette();  // slices and bars added to a chart take the chart theme's colours
}

void StatisticsCharts::LabelYears() {
  // As many names as fit side by side with a blank of two digits between
  // them, at every step-th bar from the first.
  const QFontMetrics metrics(yearAxis_->labelsFont());
  int widest = 0;
  for (const QString& year : years_) widest = std::max(widest, metrics.horizontalAdvance(year));
  const int gap = metrics.horizontalAdvance(QStringLiteral("00"));
  const double plotWidth = yearView_->chart()->plotArea().width();
  const double perBar = years_.isEmpty() || plotWidth <= 0 ? 1 : plotWidth / years_.size();
  const int fewest = years_.isEmpty() ? 0 : std::max(1, static_cast<int>(std::ceil((widest + gap) / perBar)));
  // Years on a scale are named at round years: every 1, 2, 5, 10, 20, 50 …
  const int step = firstYear_ ? RoundStep(fewest) : fewest;
  if (step == yearLabelStep_ && !yearAxis_->categoriesLabels().isEmpty() == !years_.isEmpty()) return;
  yearLabelStep_ = step;
  for (const QString& label : yearAxis_->categoriesLabels()) yearAxis_->remove(label);
  yearAxis_->setStartValue(-0.5);
  yearAxis_->setRange(-0.5, std::max<double>(0.5, static_cast<double>(years_.size()) - 0.5));
  for (qsizetype i = 0; step > 0 && i < years_.size(); ++i) {
    const bool named = firstYear_ ? (*firstYear_ + i) % step == 0 : i % step == 0;
    if (named) yearAxis_->append(years_[i], static_cast<double>(i));
  }
}

void StatisticsCharts::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) ApplyPalette();
  if (event->type() == QEvent::FontChange) ApplyFonts();
}

void StatisticsCharts::ApplyPalette() {
  const QPalette p = palette();
  const QColor text = p.color(QPalette::WindowText);
  const QColor back = p.color(QPalette::Window);
  const QColor lines = p.color(QPalette::Mid);
  const QColor bar = p.color(QPalette::Highlight);
  for (QChartView* view : {codecView_, knownView_, yearView_}) {
    view->setBackgroundBrush(back);
    QChart* chart = view->chart();
    chart->setBackgroundBrush(back);
    chart->setBackgroundPen(QPen(lines));
    chart->setPlotAreaBackgroundVisible(false);
    chart->setTitleBrush(text);
    chart->legend()->setLabelColor(text);
    for (QAbstractAxis* axis : chart->axes()) {
      axis->setLabelsColor(text);
      axis->setTitleBrush(text);
      axis->setLinePenColor(lines);
      axis->setGridLineColor(lines);
    }
  }
  for (QBarSet* set : {knownSet_, yearSet_}) {
    set->setColor(bar);
    set->setBorderColor(bar);
    set->setLabelColor(p.color(QPalette::HighlightedText));  // drawn inside the bar
  }
  // Four hues a quarter turn apart, starting from the highlight's; light on
  // a dark window, deeper on a light one.
  const bool dark = back.lightness() < 128;
  const int hue = bar.hsvHue() < 0 ? 210 : bar.hsvHue();
  const QList<QPieSlice*> slices = codecSeries_->slices();
  for (int i = 0; i < slices.size(); ++i) {
    slices[i]->setColor(QColor::fromHsv((hue + 90 * i) % 360, dark ? 120 : 190, dark ? 235 : 200));
    slices[i]->setBorderColor(back);
    slices[i]->setLabelColor(text);
  }
}

void StatisticsCharts::ApplyFonts() {
  QFont titleFont = font();
  titleFont.setBold(true);
  for (QChartView* view : {codecView_, knownView_, yearView_}) {
    QChart* chart = view->chart();
    chart->setTitleFont(titleFont);
    chart->legend()->setFont(font());
    for (QAbstractAxis* axis : chart->axes()) {
      axis->setLabelsFont(font());
      axis->setTitleFont(font());
    }
  }
  for (QBarSet* set : {knownSet_, yearSet_}) set->setLabelFont(font());
  yearLabelStep_ = 0;  // the names take a new width
  LabelYears();
}

}  // namespace quenlor::app
