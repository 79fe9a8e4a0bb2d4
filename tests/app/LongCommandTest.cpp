// The runner of the long commands, alone: the hourglass and the progress bar
// while the work runs, running out of memory as a Status, the error box only
// once the cursor is back, and the clean-up in every case.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <new>
#include <string>
#include <vector>

#include "ScriptedDialogs.h"
#include "app/LongCommand.h"
#include "controls/ProgBar.h"
#include "support/Application.h"
#include "support/StatusChecks.h"

namespace quenlor::app {
namespace {

enum class Outcome { Ok, Error, OutOfMemory };

struct RunCase {
  const char* name;
  Outcome outcome;
  bool busy;
  bool progress;
};

std::optional<Qt::CursorShape> OverrideShape() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor ? std::optional(cursor->shape()) : std::nullopt;
}

class LongCommandTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(LongCommandTest, RunsTheWorkUnderItsCursorAndBarAndReportsAfterwards) {
  const RunCase& c = GetParam();
  quenlor::testing::EnsureApplication();
  ASSERT_FALSE(OverrideShape().has_value());
  QWidget owner;
  TProgBar bar(&owner);
  bar.SetPosHi(50);
  bar.SetPosLo(10);
  bar.SetColor1(clBlue);
  bar.SetColor2(clWhite);
  testing::ScriptedDialogs dialogs;
  std::vector<std::string> steps;
  dialogs.whileMessage = [&] {
    steps.push_back("error box");
    EXPECT_FALSE(OverrideShape().has_value()) << "the box came up under the hourglass";
  };

  LongCommand command;
  command.busy = c.busy;
  command.outOfMemoryText = "Not enough memory to try.";
  command.outOfMemory = [&] { steps.push_back("give back"); };
  command.finish = [&] { steps.push_back("finish"); };
  if (c.progress) command.progress = LongCommand::Progress{clRed, clLime};

  LongCommandRunner runner(owner, dialogs, bar);
  const Status status = runner.Run(command, [&]() -> Status {
    steps.push_back("work");
    EXPECT_EQ(OverrideShape(), c.busy ? std::optional(Qt::WaitCursor) : std::nullopt);
    if (c.progress) {
      EXPECT_EQ(bar.PosLo(), 0);
      EXPECT_EQ(bar.PosHi(), 0);
      EXPECT_EQ(bar.Color1(), clRed);
      EXPECT_EQ(bar.Color2(), clLime);
    } else {
      EXPECT_EQ(bar.PosHi(), 50);
      EXPECT_EQ(bar.Color1(), clBlue);
    }
    bar.SetPosHi(70);
    switch (c.outcome) {
      case Outcome::Ok:
        return Status::Ok();
      case Outcome::Error:
        return Status::Error("The disk is full.");
      case Outcome::OutOfMemory:
        throw std::bad_alloc();
    }
    return Status::Ok();
  });

  EXPECT_FALSE(OverrideShape().has_value());
  // The bar is empty after a command that uses it, and left alone by the others.
  EXPECT_EQ(bar.PosHi(), c.progress ? 0 : 70);
  EXPECT_EQ(bar.PosLo(), c.progress ? 0 : 10);
  switch (c.outcome) {
    case Outcome::Ok:
      EXPECT_OK(status);
      EXPECT_EQ(steps, (std::vector<std::string>{"work", "finish"}));
      EXPECT_TRUE(dialogs.errors.empty());
      break;
    case Outcome::Error:
      EXPECT_EQ(status.Message(), "The disk is full.");
      EXPECT_EQ(steps, (std::vector<std::string>{"work", "finish", "error box"}));
      EXPECT_EQ(dialogs.errors, (std::vector<QString>{QStringLiteral("The disk is full.")}));
      break;
    case Outcome::OutOfMemory:
      EXPECT_EQ(status.Code(), StatusCode::OutOfMemory);
      EXPECT_EQ(status.Message(), "Not enough memory to try.");
      EXPECT_EQ(steps, (std::vector<std::string>{"work", "give back", "finish", "error box"}));
      EXPECT_EQ(dialogs.errors, (std::vector<QString>{QStringLiteral("Not enough memory to try.")}));
      break;
  }
}

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, LongCommandTest,
                         ::testing::Values(RunCase{"OkBusyWithBar", Outcome::Ok, true, true},
                                           RunCase{"OkQuietWithoutBar", Outcome::Ok, false, false},
                                           RunCase{"ErrorBusyWithBar", Outcome::Error, true, true},
                                           RunCase{"ErrorBusyWithoutBar", Outcome::Error, true, false},
                                           RunCase{"OutOfMemoryBusyWithBar", Outcome::OutOfMemory, true,
                                                   true},
                                           RunCase{"OutOfMemoryQuiet", Outcome::OutOfMemory, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A command inside a command (a sort from a menu of a busy window) gives
// back only its own hourglass.
TEST(LongCommandNesting, TheInnerCommandRestoresOnlyItsOwnCursor) {
  quenlor::testing::EnsureApplication();
  QWidget owner;
  TProgBar bar(&owner);
  testing::ScriptedDialogs dialogs;
  LongCommandRunner runner(owner, dialogs, bar);
  const Status outer = runner.Run({}, [&] {
    const Status inner = runner.Run({}, [] { return Status::Error("inner"); });
    EXPECT_FALSE(inner.IsOk());
    EXPECT_EQ(OverrideShape(), std::optional(Qt::WaitCursor));
    return Status::Ok();
  });
  EXPECT_OK(outer);
  EXPECT_FALSE(OverrideShape().has_value());
  EXPECT_EQ(dialogs.errors.size(), 1u);
}

// A step of a command (a summary of the open) has no error of its own: when
// memory runs out in it, the command around it gives back what it built and
// reports, once.
TEST(LongCommandNesting, AStepWithoutAnErrorOfItsOwnIsAnsweredByTheCommandAroundIt) {
  quenlor::testing::EnsureApplication();
  QWidget owner;
  TProgBar bar(&owner);
  testing::ScriptedDialogs dialogs;
  LongCommandRunner runner(owner, dialogs, bar);
  std::vector<std::string> steps;
  LongCommand outer;
  outer.outOfMemoryText = "Not enough memory to open.";
  outer.outOfMemory = [&] { steps.push_back("outer gives back"); };
  LongCommand step;
  step.finish = [&] { steps.push_back("step finish"); };
  const Status status = runner.Run(outer, [&] {
    runner.Run(step, []() -> Status { throw std::bad_alloc(); });
    steps.push_back("after the step");
    return Status::Ok();
  });
  EXPECT_EQ(status.Code(), StatusCode::OutOfMemory);
  EXPECT_EQ(steps, std::vector<std::string>{"outer gives back"});
  EXPECT_EQ(dialogs.errors, (std::vector<QString>{QStringLiteral("Not enough memory to open.")}));
  EXPECT_FALSE(OverrideShape().has_value());
}

// A step puts the bar at its own start in its own colours and leaves it
// there; the outermost command empties it at its end.
TEST(LongCommandNesting, AStepStartsTheBarWhereItCountsFromAndTheOuterCommandEmptiesIt) {
  quenlor::testing::EnsureApplication();
  QWidget owner;
  TProgBar bar(&owner);
  testing::ScriptedDialogs dialogs;
  LongCommandRunner runner(owner, dialogs, bar);
  LongCommand outer;
  outer.outOfMemoryText = "Not enough memory to open.";
  outer.progress = LongCommand::Progress{clRed, clYellow};
  LongCommand step;
  step.progress = LongCommand::Progress{clLime, clAqua, 100};
  runner.Run(outer, [&] {
    runner.ShowProgress(100);
    runner.Run(step, [&] {
      EXPECT_EQ(bar.PosLo(), 100);
      EXPECT_EQ(bar.PosHi(), 100);
      EXPECT_EQ(bar.Color1(), clLime);
      EXPECT_EQ(bar.Color2(), clAqua);
      runner.ShowProgress(34);
      return Status::Ok();
    });
    EXPECT_EQ(bar.PosLo(), 100);
    EXPECT_EQ(bar.PosHi(), 34);
    return Status::Ok();
  });
  EXPECT_EQ(bar.PosLo(), 0);
  EXPECT_EQ(bar.PosHi(), 0);
}

// What a command hides while it rebuilds is shown again when the outermost
// command ends, before its finish step, also when memory ran out; outside a
// command nothing is hidden.
TEST(LongCommandHiding, HiddenWidgetsComeBackBeforeTheFinishStep) {
  quenlor::testing::EnsureApplication();
  QWidget owner;
  TProgBar bar(&owner);
  auto* table = new QWidget(&owner);
  owner.show();
  testing::ScriptedDialogs dialogs;
  LongCommandRunner runner(owner, dialogs, bar);
  QWidget* const hide[] = {table};
  runner.HideWhileRunning(hide);
  EXPECT_TRUE(table->isVisible());
  for (const bool outOfMemory : {false, true}) {
    SCOPED_TRACE(outOfMemory ? "out of memory" : "done");
    bool shownAtFinish = false;
    LongCommand command;
    command.outOfMemoryText = "Not enough memory.";
    command.finish = [&] { shownAtFinish = table->isVisible(); };
    runner.Run(command, [&] {
      runner.Run({}, [&] {
        runner.HideWhileRunning(hide);
        return Status::Ok();
      });
      EXPECT_FALSE(table->isVisible()) << "shown again when the step ended";
      if (outOfMemory) throw std::bad_alloc();
      return Status::Ok();
    });
    EXPECT_TRUE(shownAtFinish);
  }
}

}  // namespace
}  // namespace quenlor::app
