// The one QApplication of a test or benchmark program.
#pragma once

#include <QApplication>

namespace quenlor::testing {

// Makes the application object on first use (offscreen unless
// QT_QPA_PLATFORM names a platform) with the program's own start-up settings,
// and keeps it for the rest of the process.
QApplication& EnsureApplication();

}  // namespace quenlor::testing
