// One way to run a command that holds the window: the hourglass while it
// runs, the progress bar set up in the command's colours before and emptied
// after, the tables hidden while what they show is rebuilt, running out of
// memory turned into a Status, and the error box shown once the cursor is
// back (a box under the hourglass looks as if it were busy).
#pragma once

#include <QCursor>
#include <QPointer>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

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
  // The progress bar while the command runs: both ends put at `start` (drawn
  // at once, in the colours it had), then its colours; without it the
  // command leaves the bar alone.
  struct Progress {
    TColor color1, color2;
    int start = 0;
  };
  std::optional<Progress> progress;
  // Without the hourglass for work that is short (a small copy, a find).
  bool busy = true;
  // The error when memory runs out; `outOfMemory` runs first, to give back
  // what the command had built. A command without the text is a step of the
  // command it runs in (a summary of the open), which answers for it.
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
  // has been shown in the error box by then. A command run inside another
  // leaves the bar as it was for the outer one, which empties it at its end.
  Status Run(const LongCommand& command, const std::function<Status()>& work);

  // The running command's progress: the bar's high end at `percent`.
  void ShowProgress(int percent);
  // Hides `widgets` while the running command rebuilds what they show, so
  // no half-built table is painted; they are shown again when the outermost
  // command ends, before its finish step. Nothing while no command runs.
  void HideWhileRunning(std::span<QWidget* const> widgets);
  // The bar with no span, as between commands.
  void EmptyBar();

 private:
  void PlaceBar(const LongCommand::Progress& progress);
  void ShowHidden();

  QWidget& owner_;
  Dialogs& dialogs_;
  TProgBar& bar_;
  int depth_ = 0;  // commands running, one inside the other
  std::vector<QPointer<QWidget>> hidden_;
};

}  // namespace quenlor::app
