// Tests of file permissions as a user who is not root would meet them: root
// ignores permission bits, so under root the tests named AsOrdinaryUser.*
// run again in a child process under the user "nobody" (runuser), in a
// folder that user owns. Under any other user they run directly. For
// GoogleTest programs only.
//
// The child runs a copy of the test program (and of the programs it starts)
// made in that folder: the checkout may lie where "nobody" may not enter,
// such as a clone in /root.
#pragma once

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <initializer_list>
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

// The folder of the copies of the programs the child starts.
inline constexpr const char* kOrdinaryUserPrograms = "programs/";

// The program at `path` as an AsOrdinaryUser test starts it: the copy made
// for "nobody" when it runs as that user, else `path` itself.
inline std::string OrdinaryUserProgram(const std::string& path) {
  const char* given = std::getenv(kOrdinaryUserFolder);
  if (!given) return path;
  return std::string(given) + "/" + kOrdinaryUserPrograms + std::filesystem::path(path).filename().string();
}

// Runs this binary's AsOrdinaryUser.* tests as "nobody" and returns their
// output; `status` receives the exit status (-1 when they could not run).
// `programs` are the programs those tests start (see OrdinaryUserProgram).
inline std::string RunAsOrdinaryUser(int& status, std::initializer_list<const char*> programs = {}) {
  namespace fs = std::filesystem;
  status = -1;
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) return "no user nobody";
  char self[PATH_MAX] = {};
  if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return "no /proc/self/exe";
  const TempFolder folder;
  std::error_code error;
  const std::string copies = folder.Folder() + kOrdinaryUserPrograms;
  fs::create_directory(copies, error);
  const std::string test = copies + fs::path(self).filename().string();
  if (!error) fs::copy_file(self, test, error);
  for (const char* program : programs)
    if (!error) fs::copy_file(program, copies + fs::path(program).filename().string(), error);
  if (error) return "cannot copy the programs: " + error.message();
  // The temporary folder is made for root alone (0700): given to nobody.
  for (const std::string& path : {folder.Folder(), copies})
    if (::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return "chown failed";
  // A sanitizer's suppressions file may lie in a checkout nobody cannot
  // enter (a home folder): the child reads a copy.
  std::string leakOptions;
  for (const char* variable : {"LSAN_OPTIONS", "TSAN_OPTIONS"}) {
    const char* given = std::getenv(variable);
    if (!given) continue;
    std::string options = given;
    const std::string key = "suppressions=";
    const std::size_t at = options.find(key);
    if (at != std::string::npos) {
      const std::size_t end = options.find(':', at);
      const std::string from = options.substr(at + key.size(), end - at - key.size());
      const std::string to = folder.Folder() + variable + ".supp";
      fs::copy_file(from, to, error);
      if (error) return "cannot copy the sanitizer's suppressions: " + error.message();
      if (::chown(to.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return "chown failed";
      options.replace(at + key.size(), from.size(), to);
    }
    leakOptions += " " + std::string(variable) + "='" + options + "'";
  }
  const std::string command = "cd / && runuser -u nobody -- env " + std::string(kOrdinaryUserFolder) + "=" +
                              folder.Folder() + leakOptions + " '" + test +
                              "' --gtest_filter='AsOrdinaryUser.*' 2>&1";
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
// keeps a name of its own among all the project's tests; after it, the
// programs those tests start, if any.
#define QUENLOR_RUN_ORDINARY_USER_TESTS(What, ...)                                                    \
  TEST(AsRoot, RunsThe##What##PermissionTestsAsAnOrdinaryUser) {                                      \
    if (::quenlor::testing::PermissionsHold()) GTEST_SKIP() << "they ran directly";                   \
    if (std::system("command -v runuser >/dev/null 2>&1") != 0) GTEST_SKIP() << "runuser is missing"; \
    int status = -1;                                                                                  \
    const std::string output = ::quenlor::testing::RunAsOrdinaryUser(status, {__VA_ARGS__});          \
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
