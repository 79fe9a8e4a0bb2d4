// The operating system's file calls, as few and as small as the file layer
// needs. FilePosix.cpp implements them for POSIX systems; another system
// implements the same functions in a file of its own, and everything built
// on them (File.cpp) stays as it is.
//
// Every function that can fail returns 0 or the system's error number, which
// SystemErrorText and CodeOfSystemError (Status.h) turn into a reason and a
// code. Paths are the system's own bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quenlor::fs {

// An open file; kNoHandle when none.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

enum class FileKind { Regular, Folder, Pipe, CharacterDevice, BlockDevice, Socket, Other };

struct FileInfo {
  FileKind kind = FileKind::Other;
  std::int64_t size = 0;
  std::uint64_t device = 0, inode = 0;  // together they name the file, whatever path leads to it
  std::uint32_t mode = 0;               // permission bits
  std::uint32_t owner = 0, group = 0;
};

// The file a path leads to, links followed.
int GetInfo(const std::string& path, FileInfo& info);
int GetInfo(Handle file, FileInfo& info);
// Whether the path itself is a symbolic link.
int IsLink(const std::string& path, bool& link);
// The path with every link resolved.
int ResolveLinks(const std::string& path, std::string& resolved);

// One name in a folder. On Windows the name is the UTF-8 form of the
// system's UTF-16; `exact` is false when that name holds a lone surrogate,
// which UTF-8 cannot carry (the name then leads to no file). Elsewhere the
// name is the system's bytes, exact.
struct FolderEntry {
  std::string name;
  bool exact = true;
};
// The names in the folder at `path`, "." and ".." left out, in the system's
// order.
int ListFolder(const std::string& path, std::vector<FolderEntry>& entries);

// Opens for reading. It never waits: a pipe without a writer opens at once
// (and is then refused by its kind).
int OpenForReading(const std::string& path, Handle& file);

enum class WriteMode {
  CreateNew,         // a new file, failing when the name exists; permissions as for a new file
  Existing,          // an existing file, neither created nor truncated
  CreateOrTruncate,  // the classic open for writing
};
int OpenForWriting(const std::string& path, WriteMode mode, Handle& file);
Handle StandardOutput();
Handle StandardError();
bool IsTerminal(Handle file);

// One read or write call each; `done` is what it moved (0 at the end of a
// file). Interrupted calls are repeated inside.
int ReadSome(Handle file, char* buffer, std::size_t count, std::size_t& done);
int ReadAt(Handle file, std::int64_t offset, char* buffer, std::size_t count, std::size_t& done);
int WriteSome(Handle file, const char* bytes, std::size_t count, std::size_t& done);
int Truncate(Handle file, std::int64_t size);
// Waits until the file's content is on the disk.
int Sync(Handle file);
int Close(Handle file);

// Gives `file` the owner, group and permission bits of `like`, as far as the
// process may.
void CopyOwnerAndMode(Handle file, const FileInfo& like);

// The access a write to the existing file at `path` would meet, decided by
// the system for this process's user (modes, access lists, read-only mounts,
// attributes).
int CheckWritable(const std::string& path);

// Renames `from` over `to` in one step.
int Replace(const std::string& from, const std::string& to);
int Remove(const std::string& path);
// Makes the folder's entries (a rename into it) durable; a failure is ignored.
void SyncFolder(const std::string& folder);

// Removes a file from within a signal handler: async-signal-safe.
void RemoveInSignalHandler(const char* path);

// A number that tells this process from others, for temporary names.
long ProcessNumber();

}  // namespace quenlor::fs
