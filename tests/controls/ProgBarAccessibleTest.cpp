// TProgBar as assistive tools see it: the progress-bar role, PosHi as the
// value within Min..Max, and value changes announced a few times a second with
// the last one never lost.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <vector>

#include "controls/AccessibleEvents.h"
#include "controls/HBitBtn.h"
#include "controls/ProgBar.h"

namespace quenlor {
namespace {

using testing::Heard;
using testing::Listener;
using testing::Record;

// Lets the event loop run for `ms` milliseconds.
void Idle(int ms) {
  QTest::qWait(ms);
}

TEST(ProgBarAccessibleTest, IsAProgressBarWhoseValueIsPosHiWithinMinAndMax) {
  TProgBar bar;
  bar.setAccessibleName(QStringLiteral("Progress"));
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&bar);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::ProgressBar);
  EXPECT_EQ(a->text(QAccessible::Name), "Progress");
  QAccessibleValueInterface* value = a->valueInterface();
  ASSERT_NE(value, nullptr);
  struct Case {
    int min, max, posLo, posHi;
  } cases[] = {{0, 100, 0, 0}, {0, 100, 0, 37}, {0, 100, 100, 40}, {-50, 1000, 0, 999}, {5, 5, 5, 5}};
  for (const Case& c : cases) {
    bar.SetMin(c.min);
    bar.SetMax(c.max);
    bar.SetPosLo(c.posLo);
    bar.SetPosHi(c.posHi);
    EXPECT_EQ(value->currentValue().toInt(), c.posHi);
    EXPECT_EQ(value->minimumValue().toInt(), c.min);
    EXPECT_EQ(value->maximumValue().toInt(), c.max);
    EXPECT_EQ(a->text(QAccessible::Value), QString::number(c.posHi));
  }
  // Assistive tools cannot move it.
  value->setCurrentValue(12);
  EXPECT_EQ(bar.PosHi(), 5);
}

TEST(ProgBarAccessibleTest, TheHoverButtonStaysAPushButton) {
  THBitBtn button(QStringLiteral("&OK"));
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&button);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Button);
  EXPECT_EQ(a->text(QAccessible::Name), "OK");
  EXPECT_EQ(a->valueInterface(), nullptr);
}

TEST(ProgBarAccessibleTest, AFastLoadIsAnnouncedOnceAndItsLastValueAfterTheInterval) {
  TProgBar bar;
  bar.show();
  Listener listener;
  // A loop that handles no events, as the loads run.
  for (int percent = 1; percent <= 100; ++percent) bar.SetPosHi(percent);
  bar.SetPosHi(0);
  EXPECT_EQ(listener.Values(&bar), std::vector<int>{1});
  Idle(TProgBar::kAnnounceIntervalMs + 150);
  EXPECT_EQ(listener.Values(&bar), (std::vector<int>{1, 0}));
  // Nothing more comes: the pending value went out once.
  Idle(TProgBar::kAnnounceIntervalMs + 50);
  EXPECT_EQ(listener.Values(&bar), (std::vector<int>{1, 0}));
  // Setting the present value again is no change and announces nothing.
  bar.SetPosHi(0);
  Idle(50);
  EXPECT_EQ(listener.Values(&bar).size(), 2u);
}

TEST(ProgBarAccessibleTest, ASlowLoadIsHeardAdvancingAFewTimesASecond) {
  TProgBar bar;
  bar.show();
  Listener listener;
  // Values every 20 ms for 1.2 s, with no event handled between them, as a
  // long load sets them: each announcement comes from a setter once the
  // interval has passed.
  QElapsedTimer loop;
  loop.start();
  int value = 0;
  while (loop.elapsed() < 1200) {
    bar.SetPosHi(++value);
    QTest::qSleep(20);
  }
  const std::vector<int> values = listener.Values(&bar);
  ASSERT_GE(values.size(), 3u);
  EXPECT_LE(values.size(), 1200u / TProgBar::kAnnounceIntervalMs + 1);
  for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
  for (std::size_t i = 1; i < Heard().size(); ++i)
    EXPECT_GE(Heard()[i].atMs - Heard()[i - 1].atMs, TProgBar::kAnnounceIntervalMs);
  Idle(TProgBar::kAnnounceIntervalMs + 150);
  EXPECT_EQ(listener.Values(&bar).back(), value);
}

TEST(ProgBarAccessibleTest, NothingIsSentWhileNoAssistiveToolListens) {
  TProgBar bar;
  testing::SetAccessibilityActive(false);
  Heard().clear();
  QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(Record);
  bar.SetPosHi(10);
  Idle(TProgBar::kAnnounceIntervalMs + 50);
  QAccessible::installUpdateHandler(previous);
  EXPECT_TRUE(Heard().empty());
}

}  // namespace
}  // namespace quenlor
