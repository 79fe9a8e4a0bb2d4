// Start-up: the application's title and help file, the main window, the Info
// dialog (hidden), then the event loop.
#include "app/Main.h"

#include <QApplication>

#include "app/Application.h"
#include "app/Dialogs.h"
#include "app/Info.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  quenlor::app::InitApplication();

  quenlor::app::QtDialogs dialogs;
  quenlor::app::TMainForm mainForm(dialogs);
  quenlor::app::TInfoForm infoForm(dialogs, &mainForm);
  mainForm.SetInfoForm(&infoForm);

  mainForm.show();
  return application.exec();
}
