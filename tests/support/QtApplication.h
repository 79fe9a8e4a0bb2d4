// The one QApplication of a test or benchmark program that shows widgets.
#pragma once

#include <QApplication>

namespace quenlor::testing {

// Makes the application object on first use (offscreen unless
// QT_QPA_PLATFORM names a platform, with a configuration folder of its own)
// and keeps it for the rest of the process. Nothing of the program's own
// start-up is done: controls need only Qt.
QApplication& EnsureQtApplication();

}  // namespace quenlor::testing
