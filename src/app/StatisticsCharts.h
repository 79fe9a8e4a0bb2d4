// The three charts below the Statistics page's group boxes: the codec
// classes as a donut, the share of tracks with each tag known as bars, and
// the tracks of each known year as bars. They show the figures of the last
// load that gave tracks, as the labels above them do, and take their colours
// from the widget's palette, so they stay readable in a dark theme.
#pragma once

#include <QStringList>
#include <QWidget>
#include <optional>

#include "views/Statistics.h"

class QBarCategoryAxis;
class QBarSet;
class QCategoryAxis;
class QChart;
class QChartView;
class QPieSeries;
class QValueAxis;

namespace quenlor::app {

class StatisticsCharts : public QWidget {
  Q_OBJECT
 public:
  explicit StatisticsCharts(QWidget* parent = nullptr);

  // Replaces what the charts show by these figures; figures without tracks
  // leave the charts empty.
  void Show(const StatisticsFigures& figures);
  void Clear();

  // The charts' parts, for the tests and for assistive tools.
  QChartView* CodecView() const { return codecView_; }
  QChartView* KnownView() const { return knownView_; }
  QChartView* YearView() const { return yearView_; }
  QPieSeries* CodecSeries() const { return codecSeries_; }
  QBarSet* KnownSet() const { return knownSet_; }
  QBarCategoryAxis* KnownAxis() const { return knownAxis_; }
  QBarSet* YearSet() const { return yearSet_; }
  // The year of each bar of YearSet(); the axis names some of them, as many
  // as fit side by side. Where the years are numbers, every year from the
  // first to the last has its bar (none for a year without tracks) and the
  // axis names round years.
  const QStringList& Years() const { return years_; }
  QCategoryAxis* YearAxis() const { return yearAxis_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void ApplyPalette();
  void ApplyFonts();
  void LabelYears();

  QChartView* codecView_ = nullptr;
  QChartView* knownView_ = nullptr;
  QChartView* yearView_ = nullptr;
  QPieSeries* codecSeries_ = nullptr;
  QBarSet* knownSet_ = nullptr;
  QBarCategoryAxis* knownAxis_ = nullptr;
  QValueAxis* knownValueAxis_ = nullptr;
  QBarSet* yearSet_ = nullptr;
  QStringList years_;
  QCategoryAxis* yearAxis_ = nullptr;
  int yearLabelStep_ = 0;         // every how many bars (or years) the axis names one
  std::optional<int> firstYear_;  // the year of the first bar, where years are numbers
  QValueAxis* yearValueAxis_ = nullptr;
};

}  // namespace quenlor::app
