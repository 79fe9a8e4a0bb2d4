#include "support/Application.h"

#include "app/Application.h"
#include "support/TempFolder.h"

namespace quenlor::testing {

QApplication& EnsureApplication() {
  static QApplication* application = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A window whose program folder is write-protected keeps its settings in
    // the configuration folder: never the real one of whoever runs the tests.
    static TempFolder config;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.Folder()));
    static int argc = 1;
    static char name[] = "quenlor";
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv);  // lives as long as the process
    app::InitApplication();
    return app;
  }();
  return *application;
}

}  // namespace quenlor::testing
