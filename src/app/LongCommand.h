// One way to run a command that holds the window: the hourglass while it
// runs, the progress bar emptied in the command's colours before and after,
// running out of memory turned into a Status, and the error box shown once
// the cursor is back (a box under the hourglass looks as if it were busy).
#pragma once

#include <QCursor>
#include <functional>
#include <optional>
#include <string>

#include "controls/Colors.h"
#include "platform/Status.h"

class QWidget;

namespace quenlor {
class TProgBar;
}

namespace quenlor::app {

class Dialogs;

// The hourglass of one command, restored on every way out of it.
class BusyCursor {
 public:
  BusyCursor() = default;
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  ~BusyCursor() { Restore(); }
  void Set();
  void Restore();

 private:
  bool set_ = false;
};

struct LongCommand {
  // The progress bar's colours while the command runs; without them the
  // command leaves the bar alone.
  struct Colours {
    TColor color1, color2;
  };
  std::optional<Colours> progress;
  // Without the hourglass for work that is short (a small copy).
  bool busy = true;
  // The error when memory runs out; `outOfMemory` runs first, to give back
  // what the command had built.
  std::string outOfMemoryText;
  std::function<void()> outOfMemory;
  // Runs after the work whichever way it ended, still under the hourglass.
  std::function<void()> finish;
};

class LongCommandRunner {
 public:
  // `owner` is the error box's parent; all three must outlive the runner.
  LongCommandRunner(QWidget& owner, Dialogs& dialogs, TProgBar& bar)
      : owner_(owner), dialogs_(dialogs), bar_(bar) {}

  // Runs `work` as `command` describes and returns its result; a failure
  // has been shown in the error box by then.
  Status Run(const LongCommand& command, const std::function<Status()>& work);

 private:
  void EmptyBar();

  QWidget& owner_;
  Dialogs& dialogs_;
  TProgBar& bar_;
};

}  // namespace quenlor::app
