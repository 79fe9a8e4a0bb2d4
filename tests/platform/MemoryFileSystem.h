// A file system in memory behind the file layer's system calls, for tests
// that need a call to fail where a real disk seldom does: the sync, the close
// and the rename that finish an atomic replacement. A test program links it
// in place of the system's own implementation.
//
// There are only regular files, in one flat map from path to bytes; folders
// exist implicitly. Every call that changes something is logged.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace quenlor::testing::memfs {

// The error number the next calls of a kind return instead of doing their
// work; 0 lets them work.
struct Faults {
  int sync = 0;
  int close = 0;  // the handle is gone all the same, as after a failed close(2)
  int replace = 0;
  int truncate = 0;
  int write = 0;
};

// Empties the file system, the log and the faults.
void Reset();
Faults& InjectedFaults();

void PutFile(const std::string& path, const std::string& bytes);
// The files by path.
const std::map<std::string, std::string>& Files();
// Handles opened and not yet closed.
int OpenHandles();
// "sync <path>", "close <path>", "replace <from> <to>", "remove <path>",
// "syncfolder <folder>", "truncate <path>", "open <path>" in the order made.
const std::vector<std::string>& Log();

}  // namespace quenlor::testing::memfs
