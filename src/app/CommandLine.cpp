/*
 * Works out from the argument list what start-up should do: run, print a text, fail with a
 * message, or open a file. Nothing here keeps state or touches a window; results go back as
 * values. LacksDisplay looks for Qt's platform and display options, so it needs the full list,
 * while ParseCommandLine rejects a dash option it does not know and so needs them removed by
 * WithoutToolkitOptions first. PlanStartupOpen then judges the files collected.
 */
#include "app/CommandLine.h"

#include <QDir>
#include <QFileInfo>

#include "platform/Licence.h"

namespace quenlor::app {

// Two passes: the first looks only for help and version, so "--bogus --help" shows the help
// instead of failing at the first word. Whichever of the two comes first wins, and the result then
// carries no files or quit flag.
CommandLine ParseCommandLine(const QStringList& arguments) {
  CommandLine line;
  for (const QString& argument : arguments) {
    if (argument == QLatin1String("--")) break;
    if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
      line.action = CommandLine::Action::Help;
      return line;
    }
    if (argument == QLatin1String("--version")) {
      line.action = CommandLine::Action::Version;
      return line;
    }
  }
  bool operandsOnly = false;
  for (const QString& argument : arguments) {
    if (!operandsOnly && argument == QLatin1String("--")) {
      operandsOnly = true;
    } else if (!operandsOnly && argument == QLatin1String("--quit")) {
      line.quit = true;
    } else if (!operandsOnly && argument.size() > 1 && argument.startsWith(QLatin1Char('-'))) {
      // A lone "-" does not get here, having one character, and counts as a file.
      line.action = CommandLine::Action::Fail;
      line.error = QStringLiteral("unknown option %1 (see --help)").arg(argument);
      return line;
    } else {
      line.files << argument;
    }
  }
  return line;
}

QStringList WithoutToolkitOptions(const QStringList& arguments) {
  static const QStringList withValue = {
      QStringLiteral("platform"),
      QStringLiteral("platformpluginpath"),
      QStringLiteral("platformtheme"),
      QStringLiteral("plugin"),
      QStringLiteral("qwindowgeometry"),
      QStringLiteral("geometry"),
      QStringLiteral("qwindowicon"),
      QStringLiteral("icon"),
      QStringLiteral("qwindowtitle"),
      QStringLiteral("title"),
      QStringLiteral("session"),
      QStringLiteral("display"),
      QStringLiteral("name"),
      QStringLiteral("style"),
      QStringLiteral("stylesheet"),
      QStringLiteral("qmljsdebugger"),
      QStringLiteral("dpiawareness"),
      QStringLiteral("fontengine"),
      QStringLiteral("darkmode"),
      QStringLiteral("visual"),
      QStringLiteral("im"),
  };
  static const QStringList flags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                    QStringLiteral("nograb"),  QStringLiteral("dograb"),
                                    QStringLiteral("sync"),    QStringLiteral("testability")};
  QStringList kept;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("--")) {
      // The "--" itself is kept, since ParseCommandLine still needs it to tell operands from
      // options.
      kept << arguments.mid(i);
      break;
    }
    QString name = argument;
    if (name.startsWith(QLatin1String("--")))
      name.remove(0, 2);
    else if (name.startsWith(QLatin1Char('-')))
      name.remove(0, 1);
    else {
      kept << argument;
      continue;
    }
    if (flags.contains(name)) continue;
    // "-style=fusion" is one argument and goes alone; "-style fusion" is two, and the step below
    // skips the second. A word with an equals sign whose name is not listed, such as "--foo=1", is
    // kept for ParseCommandLine to report.
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    if (equals > 0 && withValue.contains(name.left(equals))) continue;
    if (withValue.contains(name)) {
      ++i;  // its value
      continue;
    }
    kept << argument;
  }
  return kept;
}

// A variable set to an empty string counts as unset. One non-empty variable or one matching option
// is enough for false.
bool LacksDisplay(const QStringList& arguments, const QProcessEnvironment& environment) {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
    if (!environment.value(QString::fromLatin1(name)).isEmpty()) return false;
  for (const QString& argument : arguments) {
    if (argument == QLatin1String("--")) break;
    // The name must match whole or be followed by an equals sign: "-platform=offscreen" counts,
    // "-platformtheme" does not.
    for (const char* option : {"platform", "display"}) {
      const QString name = QString::fromLatin1(option);
      for (const QString& dashes : {QStringLiteral("-"), QStringLiteral("--")})
        if (argument == dashes + name || argument.startsWith(dashes + name + QLatin1Char('='))) return false;
    }
  }
  return true;
}

QString NoDisplayText() {
  return QStringLiteral(
      "quenlor: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set): start it on a desktop, "
      "or with QT_QPA_PLATFORM=offscreen for a window that draws nowhere; quenlor --help needs none\n");
}

QString UsageText() {
  return QStringLiteral(
      "usage: quenlor [--quit] [FILE]\n"
      "Shows the tracks of an NJB cache file (*.njb) as tables and statistics.\n"
      "\n"
      "  FILE          open this cache file once the window is up\n"
      "  --quit        end as Exit does once FILE is opened (the settings are saved);\n"
      "                messages go to standard error and the exit status is 1 when\n"
      "                one of them reports an error. Meant for scripts and tests that\n"
      "                check an installation.\n"
      "  -h, --help    show this help\n"
      "  --version     show the version\n"
      "\n"
      "Qt's own options, such as -platform offscreen, are accepted as well.\n");
}

QString VersionText() {
  // QUENLOR_VERSION must be a string literal, since it is joined to its neighbours at compile
  // time.
  return QStringLiteral("quenlor " QUENLOR_VERSION "\n") + QString::fromLatin1(kLicenceNotice);
}

// Fills at most one of the two fields. The count is checked before the path, so two folders get
// the message about the number of files.
StartupOpen PlanStartupOpen(const QStringList& files) {
  StartupOpen plan;
  if (files.isEmpty()) return plan;
  if (files.size() > 1) {
    plan.message = QStringLiteral(
                       "Quenlor opens one cache file at a time; %1 files were given, so none was "
                       "opened.\n\r\rOpen one with the Open button.")
                       .arg(files.size());
    return plan;
  }
  const QFileInfo info(files.first());
  if (info.isDir()) {
    plan.message = QStringLiteral(
                       "%1 is a folder, not a cache file.\n\r\rOpen a *.njb file in it with the "
                       "Open button.")
                       .arg(QDir::toNativeSeparators(files.first()));
    return plan;
  }
  // The Open command reports a missing or unreadable file, as for a name
  // typed into its dialog.
  plan.file = info.absoluteFilePath();
  return plan;
}

}  // namespace quenlor::app
