#include "support/QtApplication.h"

#include "support/TempFolder.h"

namespace quenlor::testing {

QApplication& EnsureQtApplication() {
  static QApplication* application = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A window whose program folder is write-protected keeps its settings in
    // the configuration folder: never the real one of whoever runs the tests.
    static TempFolder config;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.Folder()));
    static int argc = 1;
    static char name[] = "quenlor";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);  // lives as long as the process
  }();
  return *application;
}

}  // namespace quenlor::testing
