// Where the main window's activation and keyboard focus come from at the
// moments the platform leaves open: the start, where no activation may ever
// come, and the end of a load, which hides the tables the focus was in.
#pragma once

#include <functional>

class QWidget;

namespace quenlor::app {

// How long a window on the screen waits for its first activation.
inline constexpr int kActivationWaitMs = 500;

// Called once `window` is shown (its surface exists): calls `start` once,
// `waitMs` after the window is first on the screen
// (exposed), while the window still exists. Start-up hangs off the first
// activation, and some platforms never give one: a Wayland compositor hands
// the keyboard focus out itself (a headless one never) and a client cannot
// take it; a window manager may keep the focus where it was. `start` must
// do nothing when the activation came first. Further calls for the same
// window do nothing.
void StartWhenShownWithoutActivation(QWidget& window, int waitMs, std::function<void()> start);

// After a load (open, reload, a recent file, a drop, the file given at
// start): the focus goes into `table`, the table of the active page, so the
// arrow keys move through its rows at once. Without one (the Statistics
// page), or while it cannot take the focus, `before` gets the focus back if
// it still can take it.
void FocusAfterLoad(QWidget* table, QWidget* before);

}  // namespace quenlor::app
