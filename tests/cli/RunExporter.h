// Runs quenlor-export as a user would and collects what it says.
#pragma once

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <string>

#include "platform/Utf16.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace quenlor::testing {

struct Outcome {
  int status;
  std::string out, err;
};

// Runs the exporter with `args`, its output captured in files of `dir`. A run
// that has not ended after a minute is stopped (status 124), so a read that
// waits for ever fails the test instead of holding it.
inline Outcome RunExporter(const TempFolder& dir, const std::string& args) {
  const std::string out = dir.File("stdout"), err = dir.File("stderr");
#ifdef _WIN32
  // cmd.exe takes the whole line in one more pair of quotes; there is no
  // timeout tool, and system() gives the exit status itself. The line goes
  // as UTF-16, so the program gets text outside the ANSI code page whole.
  const std::string command =
      "\"\"" + std::string(QUENLOR_EXPORT_EXE) + "\" " + args + " >\"" + out + "\" 2>\"" + err + "\" <NUL\"";
  const std::u16string wide = Utf16FromUtf8(command);
  const int status = _wsystem(std::wstring(wide.begin(), wide.end()).c_str());
  return {status, ReadBytes(out), ReadBytes(err)};
#else
  const std::string command =
      "timeout 60 " + std::string(QUENLOR_EXPORT_EXE) + " " + args + " >" + out + " 2>" + err + " </dev/null";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(out), ReadBytes(err)};
#endif
}

}  // namespace quenlor::testing
