/*
 * Runs a command's work between setting up and clearing the cursor, the bar and the hidden
 * widgets. Run counts nested commands in depth_, and only the outermost one shows the widgets
 * again and empties the bar.
 */
#include "app/LongCommand.h"

#include <QApplication>
#include <QWidget>
#include <new>

#include "app/Dialogs.h"
#include "controls/ProgBar.h"

namespace quenlor::app {

void BusyCursor::Set() {
  // Qt stacks override cursors, so set_ keeps each push matched by exactly one pop.
  if (set_) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  set_ = true;
}

void BusyCursor::Restore() {
  if (!set_) return;
  QApplication::restoreOverrideCursor();
  set_ = false;
}

void LongCommandRunner::EmptyBar() {
  bar_.SetPosLo(0);
  bar_.SetPosHi(0);
}

void LongCommandRunner::PlaceBar(const LongCommand::Progress& progress) {
  bar_.SetPosLo(progress.start);
  bar_.SetPosHi(progress.start);
  bar_.SetColor1(progress.color1);
  bar_.SetColor2(progress.color2);
}

void LongCommandRunner::ShowProgress(int percent) {
  // The low end stays at the command's start: from 20, a percent of 60 spans 20 to 60.
  bar_.SetPosHi(percent);
}

void LongCommandRunner::HideWhileRunning(std::span<QWidget* const> widgets) {
  if (depth_ == 0) return;
  for (QWidget* widget : widgets) {
    widget->setVisible(false);
    hidden_.emplace_back(widget);
  }
}

void LongCommandRunner::ShowHidden() {
  // The list is emptied before any widget is shown; one deleted meanwhile reads as null and is
  // skipped.
  for (const QPointer<QWidget>& widget : std::exchange(hidden_, {}))
    if (widget) widget->setVisible(true);
}

Status LongCommandRunner::Run(const LongCommand& command, const std::function<Status()>& work) {
  BusyCursor busy;
  if (command.busy) busy.Set();
  if (command.progress) PlaceBar(*command.progress);
  // Counts this command as running until its work is over, whichever way.
  struct Running {
    LongCommandRunner& runner;
    explicit Running(LongCommandRunner& r) : runner(r) { ++runner.depth_; }
    ~Running() {
      if (--runner.depth_ == 0) runner.ShowHidden();
    }
  };
  Status status;
  {
    // This scope ends before the finish step, so depth_ is already lowered when it is tested
    // below.
    const Running running(*this);
    try {
      status = work();
    } catch (const std::bad_alloc&) {
      // Rethrowing skips this command's finish step and error box, but the destructors still lower
      // depth_ and restore the cursor.
      if (command.outOfMemoryText.empty()) throw;  // the outer command's to answer
      if (command.outOfMemory) command.outOfMemory();
      status = Status::Error(StatusCode::OutOfMemory, command.outOfMemoryText);
    }
  }
  if (command.finish) command.finish();
  if (command.progress && depth_ == 0) EmptyBar();
  busy.Restore();
  if (!status) dialogs_.Error(&owner_, QString::fromStdString(status.Message()));
  return status;
}

}  // namespace quenlor::app
