/*
 * Tests the command line on two levels. ParseCommandLine, PlanStartupOpen, WithoutToolkitOptions
 * and LacksDisplay are called directly, largely over tables of arguments, and the start hook is
 * driven through a window in the test's own process. The built program is then run as a child
 * process, where the exit status, the two output streams and the settings file are what can be
 * seen. Runs of one ProgramRun share its folder, so a later run finds the settings an earlier one
 * saved, and some tests rely on that order.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <filesystem>
#include <vector>

#include "AppTestSupport.h"
#include "app/CommandLine.h"
#include "platform/Licence.h"

namespace quenlor::app {
namespace {

using testing::TempFolder;
using testing::WindowUnderTest;

// The action is settled over the whole list, not at the first odd argument: "--bogus --version"
// still gives Version, and "a.njb --help" gives Help with the file dropped. After "--" even
// "--quit" is a file name, and so is a lone "-" anywhere.
TEST(CommandLineTest, ParsesFilesQuitHelpAndVersion) {
  using A = CommandLine::Action;
  struct Case {
    QStringList arguments;
    A action;
    bool quit;
    QStringList files;
  } cases[] = {
      {{}, A::Run, false, {}},
      {{"a.njb"}, A::Run, false, {"a.njb"}},
      {{"--quit", "a.njb"}, A::Run, true, {"a.njb"}},
      {{"a.njb", "b.njb"}, A::Run, false, {"a.njb", "b.njb"}},
      {{"--", "--quit"}, A::Run, false, {"--quit"}},
      {{"--", "--help"}, A::Run, false, {"--help"}},
      {{"-"}, A::Run, false, {"-"}},
      {{"a.njb", "--help"}, A::Help, false, {}},
      {{"-h"}, A::Help, false, {}},
      {{"--bogus", "--version"}, A::Version, false, {}},
      {{"--bogus"}, A::Fail, false, {}},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    const std::string what = c.arguments.join(' ').toStdString();
    EXPECT_EQ(line.action, c.action) << what;
    EXPECT_EQ(line.quit, c.quit) << what;
    EXPECT_EQ(line.files, c.files) << what;
  }
  EXPECT_NE(ParseCommandLine({"--bogus"}).error.indexOf("--bogus"), -1);
  EXPECT_TRUE(VersionText().startsWith("quenlor " QUENLOR_TEST_VERSION "\nCopyright"))
      << VersionText().toStdString();
}

// The plan carries a file or a message, and with no arguments neither. Only a.njb exists here, so
// the message for two files has to come from their number and not from opening them.
TEST(CommandLineTest, OneFileIsOpenedSeveralFilesOrAFolderGiveAMessage) {
  TempFolder folder;
  const std::string file = folder.Write("a.njb", "");
  EXPECT_EQ(PlanStartupOpen({}).file, "");
  EXPECT_EQ(PlanStartupOpen({}).message, "");

  const StartupOpen one = PlanStartupOpen({QString::fromStdString(file)});
  EXPECT_EQ(one.file.toStdString(), file);
  EXPECT_TRUE(one.message.isEmpty());
  // A missing file is left to the Open command, which names the reason.
  EXPECT_EQ(PlanStartupOpen({QString::fromStdString(folder.File("missing.njb"))}).file.toStdString(),
            folder.File("missing.njb"));

  const StartupOpen two = PlanStartupOpen(
      {QString::fromStdString(folder.File("a.njb")), QString::fromStdString(folder.File("b.njb"))});
  EXPECT_TRUE(two.file.isEmpty());
  EXPECT_NE(two.message.indexOf("one cache file at a time"), -1) << two.message.toStdString();

  const StartupOpen dir = PlanStartupOpen({QString::fromStdString(folder.Folder())});
  EXPECT_TRUE(dir.file.isEmpty());
  EXPECT_NE(dir.message.indexOf("is a folder"), -1) << dir.message.toStdString();
}

// The settings file has to be written before the window is shown and activated, since that is when
// it is read. The hook notes the cell tag at the moment it runs: "<TD x>" can only come from the
// file, so finding it there proves the order.
TEST(CommandLineTest, TheStartHookRunsOnceAfterTheSettingsLoad) {
  WindowUnderTest w({}, false);
  w.folder.Write("Quenlor.ini", "[HTML]\r\nTD=<TD x>\r\n");
  const std::string cache = w.folder.Write("a.njb", testing::ThreeTrackFile());
  int runs = 0;
  std::string tagsWhenRun;
  w.form->SetAfterStart([&] {
    ++runs;
    tagsWhenRun = w.form->Tags().CellTag;
    w.form->OpenCacheFile(QString::fromStdString(cache));
  });
  w.form->show();
  w.form->FormActivate();
  // Waits with the event loop running, so the hook may run during the activation or be queued
  // after it.
  QTRY_COMPARE(runs, 1);
  EXPECT_EQ(tagsWhenRun, "<TD x>");
  EXPECT_EQ(w.ui.StatusText(0), "Tracks: 3");
  w.form->FormActivate();
  // Gives a second run of the hook, if one were queued, time to happen before the count is read.
  QTest::qWait(10);
  EXPECT_EQ(runs, 1);
}

// The real program, copied into a folder of its own so its settings file
// lands there.
class ProgramRun {
 public:
  ProgramRun() { std::filesystem::copy_file(QUENLOR_APP_EXE, folder.File("quenlor")); }
  // Returns the program's exit status, or -1 if it did not start, crashed or ran over 60 seconds;
  // the tests expect 0, 1 or 2, so -1 matches none of them. Each finished run replaces out and
  // err, while after a timeout they still hold the text of the run before.
  int Run(const QStringList& arguments, bool display = true) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(folder.Folder()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(folder.Folder()));
    // Both variables go in either case, so that no run depends on the desktop the tests are
    // started from. With display true the offscreen platform takes their place; with false
    // QT_QPA_PLATFORM goes as well, even if the caller had set it.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    if (display)
      env.insert("QT_QPA_PLATFORM", "offscreen");
    else
      env.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString(folder.File("quenlor")), arguments);
    // Leaving here destroys the QProcess, which kills a child that is still running.
    if (!process.waitForFinished(60000)) return -1;
    out = QString::fromLocal8Bit(process.readAllStandardOutput());
    err = QString::fromLocal8Bit(process.readAllStandardError());
    // The offscreen platform reports every size limit set on a shown window
    // (the window sets its minimum once its frame is known); no other
    // platform does, and it is none of the program's messages.
    err.remove(QStringLiteral("This plugin does not support propagateSizeHints()\n"));
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }
  TempFolder folder;
  QString out, err;
};

TEST(CommandLineTest, HelpAndVersionNeedNoDisplay) {
  ProgramRun program;
  EXPECT_EQ(program.Run({"--version"}, false), 0) << program.err.toStdString();
  EXPECT_EQ(program.out, "quenlor " QUENLOR_TEST_VERSION "\n" + QString::fromLatin1(kLicenceNotice));
  EXPECT_TRUE(program.out.contains("GNU GPL version 3 or later")) << program.out.toStdString();
  EXPECT_EQ(program.Run({"--help"}, false), 0) << program.err.toStdString();
  EXPECT_TRUE(program.out.startsWith("usage: quenlor")) << program.out.toStdString();
  EXPECT_NE(program.out.indexOf("--quit"), -1);
  EXPECT_EQ(program.Run({"--bogus"}), 2);
  EXPECT_NE(program.err.indexOf("unknown option --bogus"), -1) << program.err.toStdString();
}

// An option that takes a value drops the next argument too, unless the value is joined by "=". In
// the third case "-style=fusion" goes alone, "-reverse" goes alone, "-stylesheet" takes "x.qss"
// with it, and "b.njb" is left. Names must match in full, so "-platformx" stays, and "--" is kept
// because the parser still needs it.
TEST(CommandLineTest, ToolkitOptionsAreLeftAsideWithTheirValues) {
  struct Case {
    QStringList in;
    QStringList kept;
  } cases[] = {
      {{"-platform", "offscreen", "a.njb"}, {"a.njb"}},
      {{"--platform", "xcb", "--bogus"}, {"--bogus"}},
      {{"-style=fusion", "-reverse", "-stylesheet", "x.qss", "b.njb"}, {"b.njb"}},
      {{"-display", ":1", "-geometry", "300x200", "--quit"}, {"--quit"}},
      // A value is taken even when it looks like an option.
      {{"-title", "--bogus"}, {}},
      // Past "--" everything is an operand.
      {{"--", "-platform", "x"}, {"--", "-platform", "x"}},
      {{"-platformx", "-reverser"}, {"-platformx", "-reverser"}},
      {{"-"}, {"-"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutToolkitOptions(c.in), c.kept) << c.in.join(' ').toStdString();
}

// A wrong option outranks the missing display: the status is 2 here, where a run with good
// arguments and no display gives 1.
TEST(CommandLineTest, AnUnknownOptionIsAnsweredWithoutADisplay) {
  ProgramRun program;
  for (const QStringList& arguments :
       {QStringList{"--bogus"}, QStringList{"-x", "a.njb"}, QStringList{"-platform", "xcb", "--bogus"},
        QStringList{"a.njb", "--quit", "--nope"}}) {
    const std::string what = arguments.join(' ').toStdString();
    EXPECT_EQ(program.Run(arguments, false), 2) << what << ": " << program.err.toStdString();
    // One line of ours, nothing from the toolkit's plugin loader.
    EXPECT_TRUE(program.err.startsWith("quenlor: unknown option -"))
        << what << ": " << program.err.toStdString();
    EXPECT_EQ(program.err.count('\n'), 1) << what << ": " << program.err.toStdString();
    EXPECT_TRUE(program.out.isEmpty()) << what;
  }
}

// One named platform or display is enough, from the arguments or the environment. A variable that
// is set but empty counts as not set, as the second case shows.
TEST(CommandLineTest, ADisplayIsLackingOnlyWithoutAnyPlatformOrDisplayNamed) {
  struct Case {
    QStringList arguments;
    std::vector<std::pair<const char*, const char*>> environment;
    bool lacks;
  } cases[] = {
      {{}, {}, true},
      {{"a.njb", "--quit"}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, true},
      {{}, {{"DISPLAY", ":0"}}, false},
      {{}, {{"WAYLAND_DISPLAY", "wayland-0"}}, false},
      {{}, {{"WAYLAND_SOCKET", "5"}}, false},
      {{}, {{"QT_QPA_PLATFORM", "offscreen"}}, false},
      {{"-platform", "offscreen"}, {}, false},
      {{"--platform=offscreen", "a.njb"}, {}, false},
      {{"-display", ":1"}, {}, false},
      // Past "--" a name is a file's.
      {{"--", "-platform"}, {}, true},
      {{"-platformx"}, {}, true},
  };
  for (const Case& c : cases) {
    // Starts empty rather than from the system's environment, so the answer depends on the case
    // alone.
    QProcessEnvironment environment;
    for (auto [name, value] : c.environment) environment.insert(name, value);
    EXPECT_EQ(LacksDisplay(c.arguments, environment), c.lacks) << c.arguments.join(' ').toStdString();
  }
}

// Not Qt's abort with its advice to reinstall: one line that says what is
// missing and how to start anyway, and status 1. Nothing is written.
TEST(CommandLineTest, WithoutADisplayOneLineSaysHowToStart) {
  ProgramRun program;
  const QString sample = QStringLiteral(QUENLOR_SOURCE_DIR "/examples/sample.njb");
  // Two of the three lists lack "--quit", so the program has to end by itself; if it waited for a
  // window, Run would time out and return -1.
  for (const QStringList& arguments : {QStringList{}, QStringList{sample}, QStringList{"--quit", sample}}) {
    const std::string what = arguments.join(' ').toStdString();
    EXPECT_EQ(program.Run(arguments, false), 1) << what << ": " << program.err.toStdString();
    EXPECT_EQ(program.err, NoDisplayText()) << what;
    EXPECT_EQ(program.err.count('\n'), 1) << what;
    EXPECT_TRUE(program.err.startsWith("quenlor: no display found")) << program.err.toStdString();
    for (const char* advice : {"QT_QPA_PLATFORM=offscreen", "--help"})
      EXPECT_NE(program.err.indexOf(advice), -1) << advice;
    EXPECT_TRUE(program.out.isEmpty()) << what;
  }
  // A run that gets as far as its window saves this file when it ends, so its absence after three
  // runs shows that none did.
  EXPECT_FALSE(std::filesystem::exists(program.folder.File("Quenlor.ini")));
  // Qt's platform named on the command line is Qt's to open.
  EXPECT_EQ(program.Run({"-platform", "offscreen", "--quit"}, false), 0) << program.err.toStdString();
}

// The order of runs matters. The first starts in a folder without settings, says so and saves them
// as it ends; the second finds them and must print nothing.
TEST(CommandLineTest, QuitOpensTheFileThenEndsAndSavesTheSettings) {
  ProgramRun program;
  const std::string sample = QUENLOR_SOURCE_DIR "/examples/sample.njb";
  ASSERT_EQ(program.Run({"--quit", QString::fromStdString(sample)}), 0) << program.err.toStdString();
  EXPECT_TRUE(std::filesystem::exists(program.folder.File("Quenlor.ini")));
  EXPECT_EQ(program.err.indexOf("quenlor: \"Quenlor.ini\" not found"), 0) << program.err.toStdString();
  // Second run: settings found, nothing to say.
  ASSERT_EQ(program.Run({"--quit", QString::fromStdString(sample)}), 0) << program.err.toStdString();
  EXPECT_TRUE(program.err.isEmpty()) << program.err.toStdString();

  // Errors as the Open command reports them, and the status says so.
  EXPECT_EQ(program.Run({"--quit", QString::fromStdString(program.folder.File("missing.njb"))}), 1);
  EXPECT_NE(program.err.indexOf("missing.njb"), -1) << program.err.toStdString();
  // Several files: the message, and the window still comes up (it saves the
  // settings as it ends).
  std::filesystem::remove(program.folder.File("Quenlor.ini"));
  EXPECT_EQ(program.Run({"--quit", "a.njb", "b.njb"}), 1);
  EXPECT_NE(program.err.indexOf("one cache file at a time"), -1) << program.err.toStdString();
  // The file was removed just before this run, so it can only be there again because this run
  // saved it, in spite of its status 1.
  EXPECT_TRUE(std::filesystem::exists(program.folder.File("Quenlor.ini")));
  EXPECT_EQ(program.Run({"--quit", QString::fromStdString(program.folder.Folder())}), 1);
  EXPECT_NE(program.err.indexOf("is a folder"), -1) << program.err.toStdString();
}

}  // namespace
}  // namespace quenlor::app
