// The Statistics page's contents on their own: the line that says what the
// figures describe, shown only with a text, and the boxes and charts making
// room for it and taking their places back without it; the page ending
// below its last part, the charts or, in a build without charts, the boxes.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <vector>

#include "app/StatisticsPage.h"
#if QUENLOR_CHARTS
#include "app/StatisticsCharts.h"
#endif
#include "app/TabLabel.h"
#include "support/Application.h"

namespace quenlor::app {
namespace {

std::vector<QRect> Places(const StatisticsPage& page) {
  std::vector<QRect> places;
  for (const QGroupBox* box : page.widget()->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly))
    places.push_back(box->geometry());
#if QUENLOR_CHARTS
  places.push_back(page.Charts()->geometry());
#endif
  for (std::size_t i = 0; i < kStatisticsLabelCount; ++i) places.push_back(page.Label(i)->geometry());
  return places;
}

StatisticsTexts SomeTexts() {
  StatisticsTexts texts;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = "Known: \t" + std::to_string(i) + " \t(1.00 %)";
  texts[1] = "MP3: \t1 \t(33.33 %)   \tWMA: \t1 \t(33.33 %)   \tCaf\xE9: \t1";
  return texts;
}

// The page on the screen at a fixed size, filled with SomeTexts().
void ShowOnScreen(StatisticsPage& page) {
  page.resize(500, 400);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  page.Show(SomeTexts());
}

TEST(StatisticsPageTest, TheScopeLineMakesRoomAboveTheBoxesOnlyWhileItHasAText) {
  quenlor::testing::EnsureApplication();
  StatisticsPage page;
  ASSERT_NO_FATAL_FAILURE(ShowOnScreen(page));
  EXPECT_EQ(page.Label(1)->text(),
            QString::fromUtf8("MP3: \t1 \t(33.33 %)   \tWMA: \t1 \t(33.33 %)   \tCaf\u00E9: \t1"));
  const std::vector<QRect> plain = Places(page);
  const QSize plainSize = page.widget()->size();
  const QGroupBox* codecs = page.widget()->findChild<QGroupBox*>(QStringLiteral("CodecGroupBox"));
  ASSERT_NE(codecs, nullptr);
  EXPECT_EQ(codecs->y(), 8);
  EXPECT_FALSE(page.ScopeLabel()->isVisible());

  struct Case {
    const char* scope;
    bool shown;
  };
  for (const Case c : {Case{"of 1,234 found tracks", true}, Case{"", false}, Case{"of 3 found tracks", true},
                       Case{"", false}}) {
    SCOPED_TRACE(c.scope);
    page.SetScope(QString::fromLatin1(c.scope));
    EXPECT_EQ(page.ScopeLabel()->isVisible(), c.shown);
    const std::vector<QRect> now = Places(page);
    if (!c.shown) {
      EXPECT_EQ(now, plain);
      EXPECT_EQ(page.widget()->size(), plainSize);
      continue;
    }
    EXPECT_EQ(page.ScopeLabel()->text(), c.scope);
    // Every box and the charts move down by the same amount, below the line;
    // the labels keep their places inside their boxes.
    const int shift = codecs->y() - 8;
    EXPECT_GT(codecs->y(), page.ScopeLabel()->geometry().bottom());
    ASSERT_EQ(now.size(), plain.size());
    const std::size_t moved = now.size() - kStatisticsLabelCount;  // 11 boxes and the charts, then the labels
    for (std::size_t i = 0; i < now.size(); ++i) {
      const int expectedShift = i < moved ? shift : 0;
      EXPECT_EQ(now[i], plain[i].translated(0, expectedShift)) << i;
    }
    EXPECT_EQ(page.widget()->height(), plainSize.height() + shift);
  }

  page.Clear();
  for (std::size_t i = 0; i < kStatisticsLabelCount; ++i) EXPECT_EQ(page.Label(i)->text(), "") << i;
}

// The contents end 8 pixels below their last part, as they begin 8 pixels
// above the first box, and 10 pixels right of the boxes, as they begin 10
// pixels left of them: with or without the scope line, with or without
// charts. Without charts nothing is drawn below the Total box: no frames
// nor axes waiting for charts.
TEST(StatisticsPageTest, TheContentsEndBelowTheirLastPart) {
  quenlor::testing::EnsureApplication();
  StatisticsPage page;
  ASSERT_NO_FATAL_FAILURE(ShowOnScreen(page));
  QWidget* content = page.widget();
  const QGroupBox* total = content->findChild<QGroupBox*>(QStringLiteral("TotalGroupBox"));
  ASSERT_NE(total, nullptr);
#if QUENLOR_CHARTS
  ASSERT_NE(page.Charts(), nullptr);
  const QWidget* last = page.Charts();
  EXPECT_GT(last->y(), total->geometry().bottom());
#else
  EXPECT_EQ(page.Charts(), nullptr);
  const QWidget* last = total;
#endif
  for (const char* scope : {"", "of 12 found tracks"}) {
    SCOPED_TRACE(scope);
    page.SetScope(QString::fromLatin1(scope));
    EXPECT_EQ(content->height(), last->geometry().bottom() + 1 + 8);
    EXPECT_EQ(content->width(), total->geometry().right() + 1 + 10);
    // The last part is the lowest widget on the page.
    for (const QWidget* child : content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      EXPECT_LE(child->geometry().bottom(), last->geometry().bottom()) << child->objectName().toStdString();
    if (QUENLOR_CHARTS) continue;
    // Below the Total box the page is its background alone.
    const QImage image = content->grab().toImage();
    const QRgb background = image.pixel(0, image.height() - 1);
    for (int y = total->geometry().bottom() + 1; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixel(x, y), background) << x << "," << y;
  }
}

}  // namespace
}  // namespace quenlor::app
