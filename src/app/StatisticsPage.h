// The Statistics page's contents, in its scroll box: eleven group boxes
// holding the sixteen labels at their design places, the charts below them
// (in a build with charts), and above them a line saying what the figures
// describe, shown only when there is something to say.
#pragma once

#include <QScrollArea>
#include <QString>
#include <array>

#include "views/Statistics.h"

class QGroupBox;
class QLabel;

namespace quenlor::app {

class StatisticsCharts;
class TabLabel;

class StatisticsPage : public QScrollArea {
  Q_OBJECT
 public:
  explicit StatisticsPage(QWidget* parent = nullptr);

  // Puts the sixteen texts into the labels (Windows-1252, decoded here) and
  // widens the group boxes to the widest of them.
  void Show(const StatisticsTexts& texts);
  // Draws the figures in the charts; a build without charts has none to
  // draw them in.
  void ShowCharts(const StatisticsFigures& figures);
  // Both: the figures' texts in the labels and the figures in the charts.
  void ShowFigures(const StatisticsFigures& figures);
  // Empties the labels and the charts.
  void Clear();
  // The line above the group boxes ("Statistics of 1234 found tracks"); an empty
  // text hides it and the boxes stand where they always stood.
  void SetScope(const QString& text);
  // Places the labels and widens the boxes for the texts and fonts they
  // have now.
  void LayOut();

  TabLabel* Label(std::size_t index) const { return labels_.at(index); }
  // None in a build without charts.
  StatisticsCharts* Charts() const { return charts_; }
  QLabel* ScopeLabel() const { return scope_; }

 private:
  struct Box {
    QGroupBox* box;
    int top;  // without the scope line
  };
  std::array<TabLabel*, kStatisticsLabelCount> labels_{};
  std::array<Box, 11> boxes_{};
  StatisticsCharts* charts_ = nullptr;
  QLabel* scope_ = nullptr;
  int height_ = 0;  // of the contents without the scope line
};

}  // namespace quenlor::app
