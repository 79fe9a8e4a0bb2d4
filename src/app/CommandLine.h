// The window program's command line: `quenlor [--quit] [FILE]`, plus --help
// and --version, which answer before any window system is touched.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace quenlor::app {

struct CommandLine {
  enum class Action { Run, Help, Version, Fail };
  Action action = Action::Run;
  bool quit = false;  // end as Exit does once the file given is opened
  QStringList files;
  QString error;  // for Fail: one line naming the bad argument
};

// Reads the arguments after the program name. Qt's own options (-platform,
// -style …) must be gone already, except that --help and --version are
// found wherever they stand, so they work before QApplication exists.
CommandLine ParseCommandLine(const QStringList& arguments);

// The arguments without the options that QApplication takes for itself
// (-platform NAME, -style NAME, -reverse …, with one dash or two), so that an
// unknown option can be answered before a window system is needed.
QStringList WithoutToolkitOptions(const QStringList& arguments);

// Whether the window would have no display to go to: no platform named
// (QT_QPA_PLATFORM, -platform) and neither an X display (DISPLAY, -display)
// nor a Wayland one (WAYLAND_DISPLAY, WAYLAND_SOCKET). Qt would then abort
// with advice to reinstall, so the program says what is missing instead.
// `arguments` are those after the program name, Qt's options still in them.
bool LacksDisplay(const QStringList& arguments, const QProcessEnvironment& environment);
// The one line that says so, and how to start the program anyway.
QString NoDisplayText();

QString UsageText();
QString VersionText();

// What start-up does with the files given: open the one file, or show the
// message that says why nothing is opened. Both empty when none was given.
struct StartupOpen {
  QString file;
  QString message;
};
StartupOpen PlanStartupOpen(const QStringList& files);

}  // namespace quenlor::app
