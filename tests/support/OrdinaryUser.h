// Tests of file permissions as a user who is not root would meet them: root
// ignores permission bits, so under root the tests named AsOrdinaryUser.*
// run again in a child process under the user "nobody" (runuser), in a
// folder that user owns. Under any other user they run directly. For
// GoogleTest programs only.
#pragma once

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace quenlor::testing {

inline constexpr const char* kOrdinaryUserFolder = "QUENLOR_ORDINARY_USER_FOLDER";

// True when permission bits hold for this process.
inline bool PermissionsHold() {
  return ::geteuid() != 0;
}

// Skips a test of permissions in a process that ignores them.
#define QUENLOR_REQUIRE_ORDINARY_USER()                                            \
  do {                                                                             \
    if (!::quenlor::testing::PermissionsHold())                                    \
      GTEST_SKIP() << "root ignores permission bits; run again as nobody by this " \
                      "program's AsRoot test";                                     \
  } while (false)

// Runs this binary's AsOrdinaryUser.* tests as "nobody" and returns their
// output; `status` receives the exit status (-1 when they could not run).
inline std::string RunAsOrdinaryUser(int& status) {
  status = -1;
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) return "no user nobody";
  char self[PATH_MAX] = {};
  if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return "no /proc/self/exe";
  const TempFolder folder;
  if (::chown(folder.Folder().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return "chown failed";
  const std::string command = "runuser -u nobody -- env " + std::string(kOrdinaryUserFolder) + "=" +
                              folder.Folder() + " " + self + " --gtest_filter='AsOrdinaryUser.*' 2>&1";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    const int raw = ::pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  return output;
}

// The test that runs the others under root; put one in each binary that has
// AsOrdinaryUser tests, `What` naming that binary's subject so each test
// keeps a name of its own among all the project's tests.
#define QUENLOR_RUN_ORDINARY_USER_TESTS(What)                                                         \
  TEST(AsRoot, RunsThe##What##PermissionTestsAsAnOrdinaryUser) {                                      \
    if (::quenlor::testing::PermissionsHold()) GTEST_SKIP() << "they ran directly";                   \
    if (std::system("command -v runuser >/dev/null 2>&1") != 0) GTEST_SKIP() << "runuser is missing"; \
    int status = -1;                                                                                  \
    const std::string output = ::quenlor::testing::RunAsOrdinaryUser(status);                         \
    EXPECT_EQ(status, 0) << output;                                                                   \
    EXPECT_NE(output.find("[  PASSED  ]"), std::string::npos) << output;                              \
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;                                   \
  }

// The folder for an AsOrdinaryUser test: the one prepared for "nobody", or
// a fresh one.
inline std::string OrdinaryUserBase() {
  const char* given = std::getenv(kOrdinaryUserFolder);
  return given ? std::string(given) : std::filesystem::temp_directory_path().string();
}

}  // namespace quenlor::testing
