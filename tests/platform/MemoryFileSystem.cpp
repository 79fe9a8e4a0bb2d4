/*
 * Serves the file layer's calls from one process-wide state. Opening turns a path into a handle
 * that holds just that path and a position; reads, writes and truncation look the bytes up by path
 * again, so two handles on one path see each other's changes at once. Faults and log live in the
 * same state, so a test starts with Reset, sets its files and faults, runs the code and then reads
 * the log and files.
 */
#include "MemoryFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FileSystem.h"

namespace quenlor::testing::memfs {
namespace {

struct OpenFile {
  std::string path;
  std::int64_t position = 0;
};

struct State {
  std::map<std::string, std::string> files;
  std::map<fs::Handle, OpenFile> handles;
  // Starts above the 1 and 2 that stand for standard output and error. Numbers just count up, so a
  // closed handle gives EBADF until Reset starts again at 10.
  fs::Handle next = 10;
  Faults faults;
  std::vector<std::string> log;
};

State& S() {
  static State state;
  return state;
}

// The pointer stays good while other handles open, since a map never moves its entries; closing
// this handle ends it.
OpenFile* Find(fs::Handle file) {
  auto it = S().handles.find(file);
  return it == S().handles.end() ? nullptr : &it->second;
}

fs::Handle NewHandle(const std::string& path) {
  const fs::Handle h = S().next++;
  S().handles[h] = {path, 0};
  S().log.push_back("open " + path);
  return h;
}

int InfoOf(const std::string& path, fs::FileInfo& info) {
  auto it = S().files.find(path);
  if (it == S().files.end()) return ENOENT;
  info = {};
  info.kind = fs::FileKind::Regular;
  info.size = static_cast<std::int64_t>(it->second.size());
  // Derived from the path alone: a file put in place by Replace reports the same inode as the one
  // it displaced.
  info.inode = std::hash<std::string>{}(path);
  info.mode = 0644;
  return 0;
}

}  // namespace

void Reset() {
  // Open handles are dropped too, so none may be carried across a reset.
  S() = State{};
}
Faults& InjectedFaults() {
  return S().faults;
}
void PutFile(const std::string& path, const std::string& bytes) {
  S().files[path] = bytes;
}
const std::map<std::string, std::string>& Files() {
  return S().files;
}
int OpenHandles() {
  return static_cast<int>(S().handles.size());
}
const std::vector<std::string>& Log() {
  return S().log;
}

}  // namespace quenlor::testing::memfs

namespace quenlor::fs {

using namespace quenlor::testing::memfs;

int GetInfo(const std::string& path, FileInfo& info) {
  return InfoOf(path, info);
}
int GetInfo(Handle file, FileInfo& info) {
  const OpenFile* open = Find(file);
  return open ? InfoOf(open->path, info) : EBADF;
}
int IsLink(const std::string&, bool& link) {
  link = false;
  return 0;
}
int ResolveLinks(const std::string& path, std::string& resolved) {
  resolved = path;
  return 0;
}

int OpenForReading(const std::string& path, Handle& file) {
  if (!S().files.count(path)) return ENOENT;
  file = NewHandle(path);
  return 0;
}

int OpenForWriting(const std::string& path, WriteMode mode, Handle& file) {
  const bool exists = S().files.count(path) != 0;
  switch (mode) {
    case WriteMode::CreateNew:
      if (exists) return EEXIST;
      // The lookup itself adds an empty file, which exists before the first write.
      S().files[path];
      break;
    case WriteMode::Existing:
      if (!exists) return ENOENT;
      break;
    case WriteMode::CreateOrTruncate:
      S().files[path].clear();
      break;
  }
  file = NewHandle(path);
  return 0;
}

Handle StandardOutput() {
  return 1;
}
Handle StandardError() {
  return 2;
}
bool IsTerminal(Handle) {
  return false;
}

int ReadSome(Handle file, char* buffer, std::size_t count, std::size_t& done) {
  OpenFile* open = Find(file);
  if (!open) return EBADF;
  // ReadAt zeroes `done` before it can fail, so the position moves by exactly what was read.
  const int error = ReadAt(file, open->position, buffer, count, done);
  open->position += static_cast<std::int64_t>(done);
  return error;
}

int ReadAt(Handle file, std::int64_t offset, char* buffer, std::size_t count, std::size_t& done) {
  done = 0;
  const OpenFile* open = Find(file);
  if (!open) return EBADF;
  const std::string& bytes = S().files[open->path];
  // At the end `done` stays 0 and the call still succeeds. With 10 bytes, offset 8 and count 5, it
  // is 2.
  if (offset < static_cast<std::int64_t>(bytes.size()))
    done = std::min(count, bytes.size() - static_cast<std::size_t>(offset));
  std::memcpy(buffer, bytes.data() + offset, done);
  return 0;
}

int WriteSome(Handle file, const char* bytes, std::size_t count, std::size_t& done) {
  done = 0;
  if (S().faults.write) return S().faults.write;
  OpenFile* open = Find(file);
  if (!open) return EBADF;
  std::string& content = S().files[open->path];
  const auto at = static_cast<std::size_t>(open->position);
  // Growing first keeps the replaced range inside the string: 10 bytes, position 8 and count 5
  // give 13, then bytes 8 to 12 are overwritten.
  if (content.size() < at + count) content.resize(at + count);
  content.replace(at, count, bytes, count);
  open->position += static_cast<std::int64_t>(count);
  done = count;
  return 0;
}

int Truncate(Handle file, std::int64_t size) {
  const OpenFile* open = Find(file);
  if (!open) return EBADF;
  S().log.push_back("truncate " + open->path);
  // Checked after logging, so a failed attempt still shows in the log.
  if (S().faults.truncate) return S().faults.truncate;
  S().files[open->path].resize(static_cast<std::size_t>(size));
  return 0;
}

int Sync(Handle file) {
  const OpenFile* open = Find(file);
  if (!open) return EBADF;
  S().log.push_back("sync " + open->path);
  return S().faults.sync;
}

int Close(Handle file) {
  auto it = S().handles.find(file);
  if (it == S().handles.end()) return EBADF;
  // Must come before the erase, which destroys the path.
  S().log.push_back("close " + it->second.path);
  S().handles.erase(it);
  return S().faults.close;
}

void CopyOwnerAndMode(Handle, const FileInfo&) {}

int CheckWritable(const std::string&) {
  return 0;
}

int Replace(const std::string& from, const std::string& to) {
  S().log.push_back("replace " + from + " " + to);
  if (S().faults.replace) return S().faults.replace;
  auto it = S().files.find(from);
  if (it == S().files.end()) return ENOENT;
  // Overwrites an existing target. Adding a new one leaves `it` valid, so the source can still be
  // moved from. A handle already open on `to` reads the new bytes from here on.
  S().files[to] = std::move(it->second);
  S().files.erase(from);
  return 0;
}

int Remove(const std::string& path) {
  S().log.push_back("remove " + path);
  return S().files.erase(path) ? 0 : ENOENT;
}

void SyncFolder(const std::string& folder) {
  S().log.push_back("syncfolder " + folder);
}

// Unlike Remove, leaves no log entry.
void RemoveInSignalHandler(const char* path) {
  S().files.erase(path);
}

long ProcessNumber() {
  return 4242;
}

}  // namespace quenlor::fs
