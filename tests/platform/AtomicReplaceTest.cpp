// The end of an atomic replacement, over a file system in memory whose sync,
// close and rename can be made to fail: whatever fails, the old file keeps
// its bytes, the temporary file is gone, no handle stays open and the error
// names the file and the system's reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "MemoryFileSystem.h"
#include "platform/File.h"
#include "support/StatusChecks.h"

namespace quenlor::testing {
namespace {

const std::string kTarget = "/music/NJB.txt";
const std::string kTemp = "/music/.NJB.txt.4242.0.tmp";

class AtomicReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    memfs::Reset();
    memfs::PutFile(kTarget, "the old export\r\n");
  }
  void TearDown() override { memfs::Reset(); }
};

TEST_F(AtomicReplace, SyncsClosesAndRenamesInThatOrder) {
  ASSERT_OK(ReplaceWholeFile(kTarget, "new bytes"));
  EXPECT_EQ(memfs::Files(), (std::map<std::string, std::string>{{kTarget, "new bytes"}}));
  EXPECT_EQ(memfs::OpenHandles(), 0);
  EXPECT_EQ(memfs::Log(),
            (std::vector<std::string>{"open " + kTemp, "sync " + kTemp, "close " + kTemp,
                                      "replace " + kTemp + " " + kTarget, "syncfolder /music/"}));
}

struct FailureCase {
  const char* name;
  int memfs::Faults::*call;
  int error;
  StatusCode code;
  bool renamed;  // whether the rename was tried
};

TEST_F(AtomicReplace, AFailureToFinishLeavesTheOldFileAndNoTemporaryFile) {
  const FailureCase cases[] = {
      {"sync", &memfs::Faults::sync, EIO, StatusCode::Io, false},
      {"sync on a full disk", &memfs::Faults::sync, ENOSPC, StatusCode::NoSpace, false},
      {"close", &memfs::Faults::close, EIO, StatusCode::Io, false},
      {"close over a quota", &memfs::Faults::close, EDQUOT, StatusCode::NoSpace, false},
      {"rename", &memfs::Faults::replace, EACCES, StatusCode::PermissionDenied, true},
      {"rename across devices", &memfs::Faults::replace, EXDEV, StatusCode::Other, true},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    memfs::InjectedFaults().*c.call = c.error;
    const Status s = ReplaceWholeFile(kTarget, "new bytes");
    EXPECT_EQ(s.Code(), c.code);
    EXPECT_EQ(s.Message(), "Cannot write \"" + kTarget + "\": " + std::strerror(c.error));
    EXPECT_EQ(memfs::Files(), (std::map<std::string, std::string>{{kTarget, "the old export\r\n"}}));
    EXPECT_EQ(memfs::OpenHandles(), 0);
    const std::vector<std::string>& log = memfs::Log();
    const auto logged = [&](const std::string& entry) {
      return std::find(log.begin(), log.end(), entry) != log.end();
    };
    EXPECT_EQ(logged("replace " + kTemp + " " + kTarget), c.renamed);
    EXPECT_TRUE(logged("remove " + kTemp));
    // A folder is synced only for a rename that happened.
    EXPECT_FALSE(logged("syncfolder /music/"));
  }
}

TEST_F(AtomicReplace, AFailedSyncIsNotHiddenByALaterFailedClose) {
  memfs::InjectedFaults().sync = EIO;
  memfs::InjectedFaults().close = ENOSPC;
  const Status s = ReplaceWholeFile(kTarget, "new bytes");
  EXPECT_EQ(s.Code(), StatusCode::Io);
  EXPECT_EQ(s.Message(), "Cannot write \"" + kTarget + "\": " + std::strerror(EIO));
  EXPECT_EQ(memfs::OpenHandles(), 0);
}

TEST_F(AtomicReplace, AFailedWriteNeverReachesTheRename) {
  memfs::InjectedFaults().write = ENOSPC;
  OutputFile out;
  ASSERT_OK(out.Create(kTarget));
  ASSERT_OK(out.Write("buffered"));  // nothing reaches the file before the commit
  const Status s = out.Commit();
  EXPECT_EQ(s.Code(), StatusCode::NoSpace);
  EXPECT_EQ(memfs::Files(), (std::map<std::string, std::string>{{kTarget, "the old export\r\n"}}));
  EXPECT_EQ(memfs::OpenHandles(), 0);
  const std::vector<std::string>& log = memfs::Log();
  EXPECT_EQ(
      std::count_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("replace", 0) == 0; }),
      0);
}

}  // namespace
}  // namespace quenlor::testing
