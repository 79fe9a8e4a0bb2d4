// Start-up: the command line, the application's title and help file, the
// main window, the Info dialog (hidden), then the event loop.
#include "app/Main.h"

#include <signal.h>

#include <QApplication>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Dialogs.h"
#include "app/Info.h"
#include "platform/LargeArray.h"

namespace {

using quenlor::app::CommandLine;

#ifdef _WIN32
// A window program has no console of its own: started from a console, its
// --help, --version and --quit messages go to that console, unless they are
// already sent to a file or pipe.
void UseParentConsole() {
  const auto unset = [](DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
  };
  const bool noOut = unset(STD_OUTPUT_HANDLE), noErr = unset(STD_ERROR_HANDLE);
  if (!noOut && !noErr) return;
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (noOut) std::freopen("CONOUT$", "w", stdout);
  if (noErr) std::freopen("CONOUT$", "w", stderr);
}
#endif

void Print(std::FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
}

// --help and --version answer before QApplication exists, so they need no
// display.
int AnswerWithoutWindow(const CommandLine& line) {
  switch (line.action) {
    case CommandLine::Action::Help:
      Print(stdout, quenlor::app::UsageText());
      return 0;
    case CommandLine::Action::Version:
      Print(stdout, quenlor::app::VersionText());
      return 0;
    case CommandLine::Action::Fail:
      Print(stderr, QStringLiteral("quenlor: %1\n").arg(line.error));
      return 2;
    case CommandLine::Action::Run:
      break;
  }
  return -1;
}

}  // namespace

#if defined(__SANITIZE_THREAD__)
// Under ThreadSanitizer: Qt, built without it, guards its thread pool with
// locks the sanitizer cannot see, so the accesses Qt's own code makes are left
// out (every access of ours is still checked), also where a test starts the
// program with an environment of its own.
extern "C" const char* __tsan_default_options() {
  return "ignore_noninstrumented_modules=1";
}
#endif

int main(int argc, char* argv[]) {
#ifdef _WIN32
  UseParentConsole();
#endif
  QStringList raw;
  for (int i = 1; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
  // Qt's own options are left to QApplication; everything else is answered
  // here, before a display is needed.
  if (const CommandLine early = quenlor::app::ParseCommandLine(quenlor::app::WithoutToolkitOptions(raw));
      early.action != CommandLine::Action::Run)
    return AnswerWithoutWindow(early);

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  // Checked before QApplication, which would abort with its own advice.
  if (quenlor::app::LacksDisplay(raw, QProcessEnvironment::systemEnvironment())) {
    Print(stderr, quenlor::app::NoDisplayText());
    return 1;
  }
#endif
#ifdef SIGXFSZ
  // Over a file size limit an export's write fails with EFBIG and is
  // reported in the error box, instead of the signal ending the program.
  ::signal(SIGXFSZ, SIG_IGN);
#endif
  quenlor::KeepFreedHeapBlocks();
  QApplication application(argc, argv);
  quenlor::app::InitApplication();
  // Qt has taken its own options out of the arguments by now.
  const CommandLine line = quenlor::app::ParseCommandLine(application.arguments().mid(1));
  if (line.action != CommandLine::Action::Run) return AnswerWithoutWindow(line);
  const quenlor::app::StartupOpen plan = quenlor::app::PlanStartupOpen(line.files);
  // A terminal user sees why nothing opened; the window says it too.
  if (!plan.message.isEmpty() && !line.quit)
    Print(stderr, QStringLiteral("quenlor: %1\n").arg(quenlor::app::PlainMessage(plan.message)));

  quenlor::app::QtDialogs windowDialogs;
  quenlor::app::StderrDialogs quitDialogs;
  quenlor::app::Dialogs& dialogs =
      line.quit ? static_cast<quenlor::app::Dialogs&>(quitDialogs) : windowDialogs;
  int status = 0;
  {
    quenlor::app::TMainForm mainForm(dialogs);
    quenlor::app::TInfoForm infoForm(dialogs, &mainForm);
    mainForm.SetInfoForm(&infoForm);
    mainForm.SetAfterStart([&] {
      if (!plan.file.isEmpty()) mainForm.OpenCacheFile(plan.file);
      if (!plan.message.isEmpty()) dialogs.Error(&mainForm, plan.message);
      if (line.quit) mainForm.close();
    });
    mainForm.show();
    status = application.exec();
  }
  // The settings are written as the window goes, so its errors count too.
  return line.quit && quitDialogs.ErrorCount() > 0 ? 1 : status;
}
