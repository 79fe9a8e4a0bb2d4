// quenlor-export never destroys a good file: an earlier export stays byte for
// byte when the disk is full, when the program is interrupted, when memory
// runs out, and when the output is one of the inputs; no temporary file is
// left. Also the option edges, the progress line in a terminal and the
// HTML as a browser reads it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "GenCache.h"
#include "RunExporter.h"
#include "support/CacheRecords.h"
#include "support/OrdinaryUser.h"
#include "support/PosixFiles.h"

namespace quenlor::testing {
namespace {

using namespace std::string_literals;

// Runs the exporter as a separate process in hostile conditions and checks its exit status, its
// error text and what is left on disk. Most tests share a fixture that puts an earlier export
// alone in a subfolder, gets its input catalogue from a generator or from single records, and
// starts the program through RunExporter. After a failure, the earlier file must still hold
// exactly these bytes and have no neighbour. The interruption test starts the program itself so
// that it can signal it, the terminal test goes through script(1), and the permission test works
// in a folder of its own as another user.
const std::string kEarlier = "an earlier export\r\n";

// Sorted because a directory is listed in no defined order, while the callers compare the result
// with a fixed list.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Counts line feeds, so a last line without one is not counted: a one-line message must end in a
// line feed to give 1.
int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Output goes to the subfolder "out", while catalogues and the captured stdout and stderr stand
// one level up. A listing of "out" therefore shows just what the exporter put or left beside the
// earlier file.
class SafeExportCli : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir_.File("out"));
    outFolder_ = dir_.File("out");
    earlier_ = dir_.Write("out/earlier.txt", kEarlier);
  }
  Outcome Export(const std::string& args) { return RunExporter(dir_, args); }
  // Makes a catalogue of the given number of tracks once per test and returns its path; the count
  // is part of the name, so different sizes do not collide. The seed is fixed, so a size stands
  // for the same request in each run.
  std::string Catalogue(std::uint64_t tracks) {
    const std::string path = dir_.File("c" + std::to_string(tracks) + ".njb");
    if (!std::filesystem::exists(path)) {
      EXPECT_TRUE(gencache::WriteFile(path, {.seed = 5, .tracks = tracks}));
    }
    return path;
  }
  // Checks the bytes and the folder together: a temporary file left beside an intact export would
  // show up as a second name. The text in `what` tells which case failed.
  void ExpectEarlierKept(const std::string& what) {
    EXPECT_EQ(ReadBytes(earlier_), kEarlier) << what;
    EXPECT_EQ(Names(outFolder_), std::vector<std::string>{"earlier.txt"}) << what;
  }

  TempFolder dir_;
  std::string outFolder_, earlier_;
};

TEST_F(SafeExportCli, AFullDiskLeavesTheEarlierExportAndNoTemporaryFile) {
  const std::string cache = Catalogue(3000);
  // A file size limit of 8 KiB fails the write as a full disk does; the
  // exporter ignores the signal that would otherwise end it unseen.
  for (const char* format : {"txt", "html", "csv", "json"}) {
    SCOPED_TRACE(format);
    // The limit is set in an inner shell, so the test program keeps its own. ulimit -f counts
    // blocks of 512 bytes: 16 * 512 = 8192. Thanks to exec the exporter takes the shell's place,
    // and its exit status comes back unchanged.
    const std::string command = "sh -c 'ulimit -f 16; exec " + std::string(QUENLOR_EXPORT_EXE) +
                                " --format " + format + " -o " + earlier_ + " " + cache + "'";
    // RunExporter puts the program's path before its argument text and the redirections after it.
    // "--help >/dev/null;" completes that first call, so the second command is the one whose
    // output is captured and whose status is returned.
    const Outcome r = RunExporter(dir_, "--help >/dev/null; " + command);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    // A file size limit reports EFBIG where a full disk would report ENOSPC, so the message is
    // checked against that error's text.
    EXPECT_NE(r.err.find("\"" + earlier_ + "\": " + std::strerror(EFBIG)), std::string::npos) << r.err;
    ExpectEarlierKept(format);
  }
}

TEST_F(SafeExportCli, AnInterruptedExportLeavesTheEarlierOneOrTheWholeNewOne) {
  // So many tracks keep the exporter busy long enough for several of the delays below to end
  // before the new file is in place.
  const std::string cache = Catalogue(400000);
  const char* formats[] = {"txt", "html", "csv", "json"};
  int interrupted = 0;
  for (int trial = 0; trial < 8; ++trial) {
    const int signal = trial % 2 ? SIGTERM : SIGINT;
    // The delays run from 30 ms to 660 ms in steps of 90, to hit different stages of reading and
    // writing. Signal and format go together: txt and csv get SIGINT, html and json get SIGTERM,
    // and each format is tried twice, 360 ms apart.
    const auto delay = std::chrono::milliseconds(30 + trial * 90);
    const std::string format = formats[trial % 4];
    SCOPED_TRACE(format + " after " + std::to_string(delay.count()) + " ms");
    // Started by fork and exec instead of through a shell, so that `child` is the exporter's own
    // process: the signal reaches it directly and waitpid reports how it ended.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child may only set up its streams and exec. If exec fails, _exit(127) keeps it from
      // running on as a second copy of the test program, and the parent sees 127 where it expects
      // 0.
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execl(QUENLOR_EXPORT_EXE, QUENLOR_EXPORT_EXE, "--format", format.c_str(), "--sort", "1", "-o",
              earlier_.c_str(), cache.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The signal may come after the exporter has ended. That does no harm: until waitpid collects
    // the child its process number is not given to another process.
    std::this_thread::sleep_for(delay);
    ::kill(child, signal);
    int raw = 0;
    ASSERT_EQ(::waitpid(child, &raw, 0), child);
    // Two endings are accepted: death by the very signal that was sent, or a normal end with
    // status 0. An exporter that caught the signal and exited with an error code would fail here.
    if (WIFSIGNALED(raw)) {
      EXPECT_EQ(WTERMSIG(raw), signal);
    } else {
      ASSERT_TRUE(WIFEXITED(raw));
      EXPECT_EQ(WEXITSTATUS(raw), 0);
    }
    // Holds for both endings, so neither an interrupted nor a finished run may leave a second
    // file.
    EXPECT_EQ(Names(outFolder_), std::vector<std::string>{"earlier.txt"});
    const std::string now = ReadBytes(earlier_);
    if (now == kEarlier) {
      EXPECT_TRUE(WIFSIGNALED(raw)) << "a finished export must have replaced the file";
      ++interrupted;
    } else {
      // It finished first, or the signal came after the new file was put in
      // place: the whole new export stands, and nothing else.
      EXPECT_GT(now.size(), 10u << 20);
      // The end of the file shows that the export is whole, since a cut one would lack the closing
      // tags, the closing bracket or the last line end.
      EXPECT_TRUE(now.ends_with(format == "html" ? "</body></html>\r\n" : format == "json" ? "]\n" : "\r\n"));
      // Puts the earlier export back, because the next trial tells an interrupted run from a
      // finished one by these bytes.
      dir_.Write("out/earlier.txt", kEarlier);
    }
  }
  // Guards the test itself: if nearly all runs finished before their signal, the trials would say
  // little about interruption.
  EXPECT_GE(interrupted, 3);
}

TEST_F(SafeExportCli, RunningOutOfMemoryIsOneLineAndKeepsTheEarlierExport) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
  const std::string cache = Catalogue(400000);
  // ulimit -v counts KiB, so the exporter gets about 61 MB of address space for a catalogue of
  // 400000 tracks. As in the full disk test, the --help call only completes RunExporter's own
  // command.
  const Outcome r =
      RunExporter(dir_, "--help >/dev/null; sh -c 'ulimit -v 60000; exec " + std::string(QUENLOR_EXPORT_EXE) +
                            " -o " + earlier_ + " " + cache + "'");
  EXPECT_EQ(r.status, 1) << r.err;
  // Compares the whole error output, so a second line or an uncaught exception's message would
  // fail as well.
  EXPECT_EQ(r.err, "quenlor-export: out of memory while reading the cache file\n");
  ExpectEarlierKept("out of memory");
#endif
}

TEST_F(SafeExportCli, ASettingsFileOfTensOfMegabytesIsReadInMemoryOfAboutItsSize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
  // 50 MB of line feeds, then the tags: a line costs no memory of its own.
  const std::string ini = dir_.Write("Quenlor.ini", std::string(50'000'000, '\n') + "[HTML]\nTD=<TD deep>\n");
  const std::string cache = dir_.Write("c.njb", Record(CompleteTrack()));
  // 200000 KiB is about 205 MB, roughly four times the file. Were only 16 bytes kept for each of
  // the 50 million empty lines, that alone would take 800 MB and the run would fail.
  const Outcome r = RunExporter(dir_, "--help >/dev/null; sh -c 'ulimit -v 200000; exec " +
                                          std::string(QUENLOR_EXPORT_EXE) + " --format html --settings " +
                                          ini + " " + cache + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  // The tag stands after all the line feeds, so finding it in the table proves that the file was
  // read to its end.
  EXPECT_NE(r.out.find("<TR><TD deep>"), std::string::npos);
#endif
}

TEST_F(SafeExportCli, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
  const std::string cache = dir_.Write("c.njb", Record(CompleteTrack()));
  const std::string ini = dir_.Write("Quenlor.ini", "[HTML]\r\nTD=<TD x>\r\n");
  // A hard link has another name but the same inode, and a symbolic link is a file of its own that
  // leads to the input. Comparing path texts would miss both.
  ASSERT_EQ(::link(cache.c_str(), dir_.File("hard.njb").c_str()), 0);
  ASSERT_EQ(::symlink(cache.c_str(), dir_.File("soft.njb").c_str()), 0);
  ASSERT_EQ(::symlink(ini.c_str(), dir_.File("soft.ini").c_str()), 0);
  Export("--help");  // its captured output files stand in the folder from now on
  // Taken after the --help run, so the stdout and stderr files that each later run overwrites are
  // already in the list.
  const auto before = dir_.Names();
  const struct {
    std::string args, what;
  } cases[] = {
      {"-o " + cache + " " + cache, "the cache file"},
      {"-o " + dir_.File("hard.njb") + " " + cache, "the cache file"},
      {"-o " + dir_.File("soft.njb") + " " + cache, "the cache file"},
      {"-o " + cache + " " + dir_.File("soft.njb"), "the cache file"},
      {"--format html --settings " + ini + " -o " + ini + " " + cache, "the settings file"},
      {"--format html --settings " + dir_.File("soft.ini") + " -o " + ini + " " + cache, "the settings file"},
      {"--page statistics -o " + dir_.File("hard.njb") + " " + cache, "the cache file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome r = Export(c.args);
    // Status 2 marks a command refused for what it asks; failures in opening, reading or writing a
    // file give 1 in the other tests.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(" is " + c.what + " "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << r.err;
    // Both inputs are read again after each case, so damage is reported under the arguments that
    // caused it.
    EXPECT_EQ(ReadBytes(cache), Record(CompleteTrack()));
    EXPECT_EQ(ReadBytes(ini), "[HTML]\r\nTD=<TD x>\r\n");
  }
  EXPECT_EQ(dir_.Names(), before);
}

TEST_F(SafeExportCli, OutputsThatAreNoRegularFileAreRefusedAtOnce) {
  const std::string cache = dir_.Write("c.njb", Record(CompleteTrack()));
  ASSERT_EQ(::mkfifo(dir_.File("pipe").c_str(), 0600), 0);  // no reader: writing would wait for ever
  const Outcome pipe = Export("-o " + dir_.File("pipe") + " " + cache);
  // Had the exporter waited for a reader, RunExporter's timeout would have ended it with status
  // 124 instead.
  EXPECT_EQ(pipe.status, 1);
  EXPECT_EQ(pipe.err, "quenlor-export: Cannot create \"" + dir_.File("pipe") + "\": it is a pipe (FIFO)\n");
  // Character devices are streams, as standard output is.
  const Outcome null = Export("-o /dev/null " + cache);
  EXPECT_EQ(null.status, 0) << null.err;
}

TEST_F(SafeExportCli, OptionEdges) {
  const std::string cache = dir_.Write("c.njb", Record(CompleteTrack()));
  const std::string dashed = dir_.Write("-dashed.njb", Record(CompleteTrack()));
  // The reference for the cases that succeed: naming the tracks page must give the same bytes as
  // naming no page.
  const Outcome plain = Export(cache);
  ASSERT_EQ(plain.status, 0);
  // The arguments pass through a shell, so '' arrives as an empty argument and a quoted line feed
  // arrives as a real one. Messages must show such characters as \n or \t, which keeps each error
  // on one line. After "--" an argument is no longer an option, so "--page" there counts as a
  // second cache file.
  const struct {
    std::string args;
    int status;
    std::string err;  // empty: success with the plain export's bytes
  } cases[] = {
      {"--settings '' " + cache, 2, "quenlor-export: --settings names no file (an empty path)\n"},
      {"-o '' " + cache, 2, "quenlor-export: -o names no file (an empty path)\n"},
      {"''", 2, "quenlor-export: the cache file name is empty\n"},
      {"--page tracks -- " + dashed, 0, ""},
      {"-- " + cache + " --page", 2, "quenlor-export: more than one cache file given (see --help)\n"},
      {"--frob'\n'nicate " + cache, 2, "quenlor-export: unknown option \"--frob\\nnicate\" (see --help)\n"},
      {"--page 'al\tbums' " + cache, 2, "quenlor-export: unknown page \"al\\tbums\"\n"},
      {"'" + dir_.File("line\nfeed.njb") + "'", 1,
       "quenlor-export: Cannot open \"" + dir_.File("line\\nfeed.njb") + "\": " + std::strerror(ENOENT) +
           "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome r = Export(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    if (c.err.empty()) {
      EXPECT_EQ(r.out, plain.out);
    }
  }
}

TEST_F(SafeExportCli, AFileThatHoldsLessThanItsSizeSaysSo) {
  const std::string sys = "/sys/kernel/mm/transparent_hugepage/enabled";
  // The entry exists only on some Linux kernels. Files in /sys announce a full page as their size
  // but hold just a short text, which gives the mismatch this test needs.
  if (!std::filesystem::exists(sys)) GTEST_SKIP() << "no " << sys;
  const Outcome r = Export(sys);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quenlor-export: Cannot read \"" + sys +
                       "\": unexpected end of file (the file holds fewer bytes than its size announces)\n");
}

// Runs `command` in a terminal recorded by script(1); returns what the
// terminal received.
std::string InTerminal(const TempFolder& dir, const std::string& command) {
  const std::string log = dir.File("typescript");
  // The command stands in double quotes, so it must hold none itself. A redirection inside it
  // applies to the exporter within the terminal; those after the quotes only silence script.
  const std::string run = "script -q -e -c \"" + command + "\" " + log + " >/dev/null 2>&1 </dev/null";
  std::system(run.c_str());  // its status is the command's
  std::string text = ReadBytes(log);
  // script adds a line of its own at the start and the end.
  if (text.starts_with("Script started")) text.erase(0, text.find('\n') + 1);
  // Searches from the end, so the same words earlier in the output would not cut it short. The
  // line feed before them is removed too.
  if (const std::size_t end = text.rfind("\nScript done"); end != std::string::npos) text.erase(end);
  return text;
}

TEST_F(SafeExportCli, TheProgressLineNeverStaysOrMixesWithTheTable) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "script(1) is missing";
  const std::string cache = Catalogue(20000);
  const std::string exe = QUENLOR_EXPORT_EXE;
  const Outcome plain = Export("--page genres " + cache);
  ASSERT_EQ(plain.status, 0);

  // The table on the terminal: no progress at all, the table alone (the
  // terminal adds a carriage return to each line feed).
  auto withoutReturns = [](std::string text) {
    // Only the returns go. The words of a progress line would stay in the text, even if the line
    // had been wiped on the screen, and make the comparison fail.
    std::erase(text, '\r');
    return text;
  };
  std::string screen = InTerminal(dir_, exe + " --page genres " + cache);
  EXPECT_EQ(withoutReturns(screen), withoutReturns(plain.out));

  // The table in a file: progress on the terminal, wiped at the end.
  for (const std::string& redirect : {" -o " + dir_.File("t.txt"), " > " + dir_.File("t.txt")}) {
    SCOPED_TRACE(redirect);
    screen = InTerminal(dir_, exe + " --page genres " + cache + redirect);
    EXPECT_NE(screen.find("\rReading 100 %"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\rWriting"), std::string::npos) << screen;
    EXPECT_TRUE(screen.ends_with("\r             \r")) << screen;  // spaces over "Writing  nn %"
    // The progress rewrites one line by carriage returns; a line feed would leave an old state
    // standing above it.
    EXPECT_EQ(screen.find('\n'), std::string::npos) << screen;
    EXPECT_EQ(ReadBytes(dir_.File("t.txt")), plain.out);
  }

  // An error after progress starts on a clean line.
  screen = InTerminal(dir_, exe + " -o /dev/full " + cache);
  // /dev/full accepts being opened and fails each write with ENOSPC, so the error comes after
  // reading has shown its progress.
  const std::size_t error = screen.find("quenlor-export: ");
  ASSERT_NE(error, std::string::npos) << screen;
  EXPECT_EQ(screen[error - 1], '\r') << screen;
  // Compares to the end of the recording, so nothing may follow the message. The terminal turns
  // its line feed into "\r\n".
  EXPECT_EQ(screen.substr(error),
            "quenlor-export: Cannot write \"/dev/full\": "s + std::strerror(ENOSPC) + "\r\n");
}

TEST_F(SafeExportCli, BrowsersReadTheHtmlInItsRealCharacterSet) {
  if (std::system("command -v chromium >/dev/null 2>&1") != 0) GTEST_SKIP() << "chromium is missing";
  TrackRecord cafe = CompleteTrack();
  // These are bytes of Windows-1252. \xE9 also means é in Latin-1, but \x80, \x93 and \x94 are the
  // euro sign and curly quotes only in Windows-1252, so the artist tells the two sets apart.
  cafe.title = "Caf\xE9 M\xFCller", cafe.album = "Na\xEFve", cafe.artist = "\x80uro \x93quoted\x94";
  TrackRecord plain = CompleteTrack();
  plain.title = "Plain";
  const std::string cache = dir_.Write("c.njb", "x"s + Record(cafe) + Record(plain));
  const std::string html = dir_.File("c.htm");
  ASSERT_EQ(Export("--format html -o " + html + " " + cache).status, 0);
  const std::string dom = dir_.File("dom.txt");
  const std::string command =
      "timeout 120 chromium --headless --no-sandbox --disable-gpu --dump-dom file://" + html + " >" + dom +
      " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string shown = ReadBytes(dom);
  // The browser prints its parsed page as UTF-8 with tag names in lower case, so the one byte \xE9
  // must come back as \xC3\xA9.
  EXPECT_NE(shown.find("<td>Caf\xC3\xA9 M\xC3\xBCller</td>"), std::string::npos) << shown;
  EXPECT_NE(shown.find("<td>Na\xC3\xAFve</td>"), std::string::npos) << shown;
  EXPECT_NE(shown.find("<td>\xE2\x82\xACuro \xE2\x80\x9Cquoted\xE2\x80\x9D</td>"), std::string::npos)
      << shown;
}

// --- As a user whom permission bits stop ------------------------------------------------

TEST(AsOrdinaryUser, TheExporterRefusesAWriteProtectedOutputAndRewritesInAReadOnlyFolder) {
  QUENLOR_REQUIRE_ORDINARY_USER();
  // mkdtemp replaces the six X in place, so the string must be writable; `base` then holds the
  // real name.
  std::string base = OrdinaryUserBase() + "/quenlor-cli-XXXXXX";
  ASSERT_NE(::mkdtemp(base.data()), nullptr);
  const std::string folder = base + "/";
  const std::string cache = folder + "c.njb", locked = folder + "locked.txt", open = folder + "open.txt";
  // Each stream is a temporary that closes at the end of its statement, so the three files are
  // complete before a run starts.
  std::ofstream(cache, std::ios::binary) << Record(CompleteTrack());
  std::ofstream(locked, std::ios::binary) << kEarlier;
  std::ofstream(open, std::ios::binary) << kEarlier;
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  const ino_t inode = InodeOf(open);
  auto run = [&](const std::string& args) {
    const std::string err = base + ".err";  // beside the folder, which may take no new file
    const std::string command =
        OrdinaryUserProgram(QUENLOR_EXPORT_EXE) + " " + args + " 2>" + err + " >/dev/null";
    const int raw = std::system(command.c_str());
    return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", ReadBytes(err)};
  };
  // The folder is still writable here, so a new file could be renamed over the locked one despite
  // its mode. The refusal shows that the output's own permission counts.
  const Outcome refused = run("-o " + locked + " " + cache);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "quenlor-export: Cannot create \"" + locked + "\": " + std::strerror(EACCES) + "\n");
  EXPECT_EQ(ReadBytes(locked), kEarlier);

  // From here no file can be created or renamed in the folder, so a new export can only go into
  // the existing file.
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  // The folder's mode is set back right after this run, before the checks, because removing the
  // files in it needs write permission.
  const Outcome inPlace = run("-o " + open + " " + cache);
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(inPlace.status, 0) << inPlace.err;
  EXPECT_TRUE(ReadBytes(open).starts_with("Album\tTitle\t"));
  // The same inode proves that the file was rewritten in place and not replaced by another of the
  // same name.
  EXPECT_EQ(InodeOf(open), inode);
  std::filesystem::remove_all(folder);
  std::filesystem::remove(base + ".err");
}

QUENLOR_RUN_ORDINARY_USER_TESTS(Exporter, QUENLOR_EXPORT_EXE)

}  // namespace
}  // namespace quenlor::testing
