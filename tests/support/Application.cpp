/*
 * Creates the QApplication through EnsureQtApplication, then runs app::InitApplication on it once;
 * later calls return the same object.
 */
#include "support/Application.h"

#include "app/Application.h"
#include "support/QtApplication.h"

namespace quenlor::testing {

QApplication& EnsureApplication() {
  static QApplication* application = [] {
    QApplication* app = &EnsureQtApplication();
    app::InitApplication();
    return app;
  }();
  return *application;
}

}  // namespace quenlor::testing
