#include "app/LongCommand.h"

#include <QApplication>
#include <new>

#include "app/Dialogs.h"
#include "controls/ProgBar.h"

namespace quenlor::app {

void BusyCursor::Set() {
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

Status LongCommandRunner::Run(const LongCommand& command, const std::function<Status()>& work) {
  BusyCursor busy;
  if (command.busy) busy.Set();
  if (command.progress) {
    EmptyBar();
    bar_.SetColor1(command.progress->color1);
    bar_.SetColor2(command.progress->color2);
  }
  Status status;
  try {
    status = work();
  } catch (const std::bad_alloc&) {
    if (command.outOfMemory) command.outOfMemory();
    status = Status::Error(StatusCode::OutOfMemory, command.outOfMemoryText);
  }
  if (command.finish) command.finish();
  if (command.progress) EmptyBar();
  busy.Restore();
  if (!status) dialogs_.Error(&owner_, QString::fromStdString(status.Message()));
  return status;
}

}  // namespace quenlor::app
