// Start-up: the application's title and help file, the main window, the Info
// dialog (hidden), then the event loop.
#include "app/Main.h"

#include <signal.h>

#include <QApplication>

#include "app/Application.h"
#include "app/Dialogs.h"
#include "app/Info.h"

int main(int argc, char* argv[]) {
  // Over a file size limit an export's write fails with EFBIG and is
  // reported in the error box, instead of the signal ending the program.
  ::signal(SIGXFSZ, SIG_IGN);
  QApplication application(argc, argv);
  quenlor::app::InitApplication();

  quenlor::app::QtDialogs dialogs;
  quenlor::app::TMainForm mainForm(dialogs);
  quenlor::app::TInfoForm infoForm(dialogs, &mainForm);
  mainForm.SetInfoForm(&infoForm);

  mainForm.show();
  return application.exec();
}
