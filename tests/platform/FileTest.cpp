// The file layer: whole-file reads, refusals of what is no regular file,
// short reads, names in messages, and the output file that replaces an old
// file only with a complete new one.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/File.h"
#include "support/Files.h"
#include "support/OrdinaryUser.h"
#include "support/PosixFiles.h"
#include "support/StatusChecks.h"
#include "support/TempFolder.h"

namespace quenlor::testing {
namespace {

TEST(ReadWholeFile, ReadsEveryByte) {
  TempFolder folder;
  std::string bytes(300000, '\0');
  // With i * 7 alone the bytes would repeat every 256, and a 4096-byte block read twice or out of
  // place would look right. The i / 251 term makes bytes 4096 apart differ by 16 or 17.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  const std::string path = folder.Write("f", bytes);
  // The old text shows that a read replaces the string instead of appending to it. The second read
  // then has to empty it.
  std::string read = "old";
  ASSERT_OK(ReadWholeFile(path, read));
  EXPECT_EQ(read, bytes);
  ASSERT_OK(ReadWholeFile(folder.Write("empty", ""), read));
  EXPECT_EQ(read, "");
}

// Files in /proc report a size of 0 although they have content, so the reader must go on to the
// end of the file instead of trusting the size.
TEST(ReadWholeFile, AFileThatAnnouncesNoSizeIsReadToItsEnd) {
  struct stat st {};
  ASSERT_EQ(::stat("/proc/self/status", &st), 0);
  ASSERT_EQ(st.st_size, 0);
  std::string read;
  ASSERT_OK(ReadWholeFile("/proc/self/status", read));
  EXPECT_TRUE(read.starts_with("Name:")) << read;
}

TEST(ReadWholeFile, RefusesWhatIsNoRegularFileWithACode) {
  TempFolder folder;
  folder.Write("plain", "x");
  ASSERT_EQ(::mkdir((folder / "dir").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);  // nothing writes to it
  // A path that leads through a plain file fails with ENOTDIR, not ENOENT. Both give NotFound, and
  // the message keeps the system's own reason.
  struct Case {
    std::string path;
    StatusCode code;
    std::string reason;
  } cases[] = {
      {folder / "missing", StatusCode::NotFound, std::strerror(ENOENT)},
      {folder / "plain/x", StatusCode::NotFound, std::strerror(ENOTDIR)},
      {folder / "dir", StatusCode::NotRegularFile, "it is a folder"},
      {folder / "pipe", StatusCode::NotRegularFile, "it is a pipe (FIFO)"},
      {"/dev/zero", StatusCode::NotRegularFile, "it is a device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Starts filled because a refused read must clear the string, so that a caller cannot take old
    // bytes for the file's content.
    std::string read = "old";
    const Status s = ReadWholeFile(c.path, read);
    EXPECT_EQ(s.Code(), c.code);
    EXPECT_EQ(s.Message(), "Cannot read \"" + c.path + "\": " + c.reason);
    EXPECT_EQ(read, "");
  }
}

TEST(InputFile, AShortReadSaysWhetherTheFileShrankOrNeverHeldItsSize) {
  TempFolder folder;
  const std::string path = folder.Write("f", std::string(5000, 'x'));
  InputFile file;
  ASSERT_OK(file.Open(path));
  // Cut after the open: the file held 5000 bytes then and holds 1000 when all 5000 are asked for.
  // That difference is what lets the message say the file became shorter.
  ASSERT_EQ(::truncate(path.c_str(), 1000), 0);
  std::vector<char> buffer(5000);
  Status s = file.ReadAt(0, buffer.data(), buffer.size());
  EXPECT_EQ(s.Code(), StatusCode::ShortRead);
  EXPECT_EQ(s.Message(), "Cannot read \"" + path +
                             "\": unexpected end of file (the file became shorter while it was read)");

  const std::string sys = "/sys/kernel/mm/transparent_hugepage/enabled";
  // The skip comes only after the checks on the truncated file have run.
  if (!std::filesystem::exists(sys)) GTEST_SKIP() << "no " << sys;
  InputFile announced;
  ASSERT_OK(announced.Open(sys));
  std::int64_t size = 0;
  ASSERT_OK(announced.Size(size));
  ASSERT_GT(size, 200);  // the page size, far more than the line it holds
  buffer.resize(static_cast<std::size_t>(size));
  // Nothing changes this file's announced size between open and read, so the same short read gets
  // the other explanation.
  s = announced.ReadAt(0, buffer.data(), buffer.size());
  EXPECT_EQ(s.Code(), StatusCode::ShortRead);
  EXPECT_EQ(s.Message(),
            "Cannot read \"" + sys +
                "\": unexpected end of file (the file holds fewer bytes than its size announces)");
}

TEST(QuotedName, EscapesControlCharactersOnly) {
  // Newline, carriage return and tab get their short escapes, other control characters \x and two
  // digits. The explicit length 7 counts the three letters and four control bytes, since the NUL
  // would otherwise end the name.
  const struct {
    std::string name, quoted;
  } cases[] = {
      {"/a b/Quenlor.ini", "\"/a b/Quenlor.ini\""},
      {"two\nlines", "\"two\\nlines\""},
      {"cr\rtab\t", "\"cr\\rtab\\t\""},
      {std::string("nul\0\x01\x1f\x7f", 7), "\"nul\\x00\\x01\\x1f\\x7f\""},
      {"Caf\xE9 \"x\"", "\"Caf\xE9 \"x\"\""},  // Windows-1252 bytes and quotes stay
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedName(c.name), c.quoted);
}

TEST(OutputFile, ReplacesTheOldFileOnlyWhenCommitted) {
  TempFolder folder;
  const std::string path = folder.Write("out.txt", "old content\r\n");
  // An unusual mode, so that finding it on the new file shows it was carried over and did not come
  // from the defaults.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const ino_t inode = InodeOf(path);
  {
    OutputFile out;
    ASSERT_OK(out.Create(path));
    ASSERT_OK(out.Write(std::string(600000, 'n')));  // more than the buffer
    // Part of the new content has already left the buffer here, yet the old name must still show
    // the old bytes.
    EXPECT_EQ(ReadBytes(path), "old content\r\n");
    EXPECT_EQ(folder.Names().size(), 2u);  // the temporary file beside it
    ASSERT_OK(out.Commit());
  }
  EXPECT_EQ(ReadBytes(path), std::string(600000, 'n'));
  // A different inode proves that another file took over the name, and that the old one was not
  // rewritten.
  EXPECT_NE(InodeOf(path), inode);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.txt"});
}

TEST(OutputFile, AnAbandonedFileLeavesTheOldOneAndNoTemporaryFile) {
  TempFolder folder;
  const std::string path = folder.Write("out.txt", "old");
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    {
      OutputFile out;
      ASSERT_OK(out.Create(path));
      ASSERT_OK(out.Write("new"));
      if (how == 0) out.Abandon();
      // The call is given no object, so unfinished outputs must be tracked outside the OutputFile
      // itself.
      if (how == 1) RemoveUnfinishedOutputs();  // as the exporter's signal handler does
      // how == 2: destroyed without a commit
      if (how == 1) {
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.txt"});
        // The temporary file is already gone, so a commit has nothing to put in place and must
        // report failure, not success.
        EXPECT_FALSE(out.Commit().IsOk());
      }
    }
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.txt"});
  }
  // A new file that is never committed never appears.
  {
    OutputFile out;
    ASSERT_OK(out.Create(folder / "new.txt"));
    ASSERT_OK(out.Write("x"));
  }
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.txt"});
}

// A rename onto the link's own name would replace the link with a plain file, so the link has to
// be followed before the replacement.
TEST(OutputFile, ALinkStaysALinkAndItsTargetIsReplaced) {
  TempFolder folder;
  folder.Write("real.txt", "old");
  ASSERT_EQ(::symlink((folder / "real.txt").c_str(), (folder / "link.txt").c_str()), 0);
  ASSERT_OK(ReplaceWholeFile(folder / "link.txt", "new"));
  EXPECT_EQ(ReadBytes(folder / "real.txt"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.txt"));
}

TEST(OutputFile, AFullDiskLeavesTheOldFileByteForByte) {
  TempFolder folder;
  const std::string old(100000, 'o');
  const std::string path = folder.Write("out.txt", old);
  Status s;
  {
    // The limit is 65536 bytes and the new content 1048576, so writing fails part way with EFBIG,
    // which is reported as NoSpace just like a full disk. The old file's 100000 bytes also exceed
    // the limit, so they could not be written back if they were overwritten. The block ends the
    // limit before the checks.
    FileSizeLimit limit(64 << 10);
    s = ReplaceWholeFile(path, std::string(1 << 20, 'n'));
  }
  EXPECT_EQ(s.Code(), StatusCode::NoSpace);
  EXPECT_EQ(s.Message(), "Cannot write \"" + path + "\": " + std::strerror(EFBIG));
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.txt"});
}

TEST(OutputFile, RefusesFoldersPipesAndSocketsAndStreamsToDevices) {
  TempFolder folder;
  ASSERT_EQ(::mkdir((folder / "dir").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);  // no reader: opening it would wait
  // The wording changes more than the verb: for a folder, Export gives the system's EISDIR text
  // and Settings its own phrase. For a pipe both give the same reason.
  struct Case {
    std::string path;
    OutputWording wording;
    std::string message;
  } cases[] = {
      {folder / "dir", OutputWording::Export,
       "Cannot create \"" + (folder / "dir") + "\": " + std::strerror(EISDIR)},
      {folder / "dir", OutputWording::Settings, "Cannot write \"" + (folder / "dir") + "\": it is a folder"},
      {folder / "pipe", OutputWording::Export,
       "Cannot create \"" + (folder / "pipe") + "\": it is a pipe (FIFO)"},
      {folder / "pipe", OutputWording::Settings,
       "Cannot write \"" + (folder / "pipe") + "\": it is a pipe (FIFO)"},
      {"/dev/null", OutputWording::Settings, "Cannot write \"/dev/null\": it is a device"},
      {folder / "none/x", OutputWording::Export,
       "Cannot create \"" + (folder / "none/x") + "\": " + std::strerror(ENOENT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    OutputFile out;
    const Status s = out.Create(c.path, c.wording);
    EXPECT_EQ(s.Message(), c.message);
    EXPECT_FALSE(out.IsOpen());
  }
  // The refused calls must not leave a temporary file behind either.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dir", "pipe"}));
  // A device is written as a stream.
  OutputFile null;
  // The Settings wording refused this device above, while the default accepts it. A rename here
  // would put a plain file in the device's place, hence the stream.
  ASSERT_OK(null.Create("/dev/null"));
  ASSERT_OK(null.Write("x"));
  EXPECT_OK(null.Commit());
  OutputFile full;
  ASSERT_OK(full.Create("/dev/full"));
  // The single byte is only buffered, so this succeeds; /dev/full refuses it with ENOSPC once the
  // commit writes it out.
  ASSERT_OK(full.Write("x"));
  const Status s = full.Commit();
  EXPECT_EQ(s.Code(), StatusCode::NoSpace);
  EXPECT_EQ(s.Message(), std::string("Cannot write \"/dev/full\": ") + std::strerror(ENOSPC));
}

// --- As a user whom permission bits stop --------------------------------------------

TEST(AsOrdinaryUser, AWriteProtectedFileIsRefusedAndNeverReplaced) {
  // Permission bits do not stop root, so the refusals below can only be seen as another user.
  QUENLOR_REQUIRE_ORDINARY_USER();
  TempFolder folder(OrdinaryUserBase());
  const std::string path = folder.Write("locked.txt", "old");
  // A rename needs write permission on the folder, not on the file it replaces. Without a check of
  // its own, the replacement would therefore overwrite a read-only file.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const ino_t inode = InodeOf(path);
  for (OutputWording wording : {OutputWording::Export, OutputWording::Settings}) {
    const Status s = ReplaceWholeFile(path, "new", wording);
    EXPECT_EQ(s.Code(), StatusCode::PermissionDenied);
    EXPECT_EQ(s.Message(),
              std::string(wording == OutputWording::Export ? "Cannot create \"" : "Cannot write \"") + path +
                  "\": " + std::strerror(EACCES));
  }
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(InodeOf(path), inode);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"locked.txt"});
}

TEST(AsOrdinaryUser, AWritableFileInAFolderThatTakesNoNewFileIsRewrittenInPlace) {
  QUENLOR_REQUIRE_ORDINARY_USER();
  TempFolder folder(OrdinaryUserBase());
  const std::string path = folder.Write("out.txt", "a longer old content\n");
  const ino_t inode = InodeOf(path);
  // With mode 0555 the folder takes no temporary file, so the only way left is to write into the
  // existing file, which keeps its inode.
  ASSERT_EQ(::chmod(folder.Folder().c_str(), 0555), 0);
  // The old content has 21 bytes and the new one 8, so the file must also be cut, or 13 old bytes
  // would remain at the end.
  ASSERT_OK(ReplaceWholeFile(path, "shorter\n"));
  EXPECT_EQ(ReadBytes(path), "shorter\n");
  ASSERT_OK(ReplaceWholeFile(path, std::string(400000, 'L')));
  EXPECT_EQ(ReadBytes(path), std::string(400000, 'L'));
  EXPECT_EQ(InodeOf(path), inode);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.txt"});
  // No file can be made there at all.
  const Status s = ReplaceWholeFile(folder / "new.txt", "x");
  // A missing file cannot be rewritten in place, so here the folder's refusal is final.
  EXPECT_EQ(s.Code(), StatusCode::PermissionDenied);
  EXPECT_EQ(s.Message(), "Cannot create \"" + (folder / "new.txt") + "\": " + std::strerror(EACCES));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.txt"});
}

// The next test selects the test made here by its full name, so a change to the argument must be
// matched in that filter.
QUENLOR_RUN_ORDINARY_USER_TESTS(File)

// A checkout where "nobody" may not enter (a clone in /root): the test above
// still runs the permission tests as that user, from copies it makes.
TEST(AsRoot, ThePermissionTestsRunFromACheckoutNobodyMayEnter) {
  if (PermissionsHold()) GTEST_SKIP() << "as an ordinary user the permission tests run directly";
  if (std::system("command -v runuser >/dev/null 2>&1") != 0) GTEST_SKIP() << "runuser is missing";
  namespace fs = std::filesystem;
  const TempFolder home;
  // Only the owner may enter, as with /root, so everything below is closed to nobody whatever its
  // own mode.
  fs::permissions(home.Folder(), fs::perms::owner_all);
  fs::create_directories(home / "quenlor/build");
  char self[PATH_MAX] = {};
  // readlink adds no terminating NUL. The zeroed array and the one byte held back provide it.
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const std::string test = home / "quenlor/build/platform_tests";
  fs::copy_file(self, test);
  // The fixture shows the fault: nobody cannot reach the test program.
  ASSERT_NE(std::system(("runuser -u nobody -- test -x '" + test + "'").c_str()), 0);

  // Starting inside the closed folder makes the current folder unreachable for nobody too. The
  // 2>&1 is needed because popen captures only standard output.
  const std::string command = "cd '" + (home / "quenlor") + "' && '" + test +
                              "' --gtest_filter=AsRoot.RunsTheFilePermissionTestsAsAnOrdinaryUser 2>&1";
  std::string output;
  // If popen fails this stays -1, which WIFEXITED does not accept as a normal exit, so the check
  // below fails.
  int raw = -1;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    // Closed only after reading to the end, because a child still writing could otherwise be
    // stopped by the closed pipe.
    raw = ::pclose(pipe);
  }
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << output;
  // Exit status 0 is not enough: googletest also returns it when the filter matches no test or the
  // test is skipped.
  EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
  EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}

}  // namespace
}  // namespace quenlor::testing
