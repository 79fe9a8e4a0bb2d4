// The file primitives of FileSystem.h over POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/Status.h"

namespace quenlor {

namespace fs {

namespace {

// A Handle here holds a plain descriptor, so the narrowing loses nothing, and kNoHandle stays -1,
// which the system refuses with EBADF.
int Fd(Handle file) {
  return static_cast<int>(file);
}

void Fill(const struct stat& st, FileInfo& info) {
  if (S_ISREG(st.st_mode))
    info.kind = FileKind::Regular;
  else if (S_ISDIR(st.st_mode))
    info.kind = FileKind::Folder;
  else if (S_ISFIFO(st.st_mode))
    info.kind = FileKind::Pipe;
  else if (S_ISCHR(st.st_mode))
    info.kind = FileKind::CharacterDevice;
  else if (S_ISBLK(st.st_mode))
    info.kind = FileKind::BlockDevice;
  else if (S_ISSOCK(st.st_mode))
    info.kind = FileKind::Socket;
  else
    info.kind = FileKind::Other;
  info.size = st.st_size;
  info.device = st.st_dev;
  info.inode = st.st_ino;
  // Drops the file type and keeps the permission, set-ID and sticky bits: 0100644 becomes 0644,
  // which CopyOwnerAndMode can hand to fchmod.
  info.mode = st.st_mode & 07777;
  info.owner = st.st_uid;
  info.group = st.st_gid;
}

}  // namespace

int GetInfo(const std::string& path, FileInfo& info) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  Fill(st, info);
  return 0;
}

int GetInfo(Handle file, FileInfo& info) {
  struct stat st {};
  if (::fstat(Fd(file), &st) != 0) return errno;
  Fill(st, info);
  return 0;
}

// Asks lstat, which does not follow the link, so a link whose target is gone still counts as one.
int IsLink(const std::string& path, bool& link) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno;
  link = S_ISLNK(st.st_mode);
  return 0;
}

int ResolveLinks(const std::string& path, std::string& resolved) {
  // Given no buffer, realpath allocates one that must be freed here. A dangling link fails with
  // ENOENT, and OutputFile then keeps the path as given.
  char* p = ::realpath(path.c_str(), nullptr);
  if (!p) return errno;
  resolved = p;
  ::free(p);
  return 0;
}

int ListFolder(const std::string& path, std::vector<FolderEntry>& entries) {
  entries.clear();
  DIR* folder = ::opendir(path.c_str());
  if (!folder) return errno;
  int error = 0;
  while (true) {
    // A null from readdir means either the end or a failure. Only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (!entry) {
      error = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back({std::string(name), true});
  }
  ::closedir(folder);
  return error;
}

int OpenForReading(const std::string& path, Handle& file) {
  // O_NONBLOCK: opening a pipe must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  file = fd;
  return 0;
}

int OpenForWriting(const std::string& path, WriteMode mode, Handle& file) {
  int flags = O_WRONLY | O_CLOEXEC;
  // O_EXCL turns a taken name into EEXIST, on which OutputFile::Create tries the next temporary
  // name instead of overwriting a file.
  if (mode == WriteMode::CreateNew) flags |= O_CREAT | O_EXCL;
  if (mode == WriteMode::CreateOrTruncate) flags |= O_CREAT | O_TRUNC;
  // The umask narrows 0666: with 022 a new file gets 0644. Without O_CREAT the argument is
  // ignored.
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return errno;
  file = fd;
  return 0;
}

Handle StandardOutput() {
  return STDOUT_FILENO;
}

Handle StandardError() {
  return STDERR_FILENO;
}

bool IsTerminal(Handle file) {
  return ::isatty(Fd(file)) == 1;
}

int ReadSome(Handle file, char* buffer, std::size_t count, std::size_t& done) {
  for (;;) {
    const ssize_t got = ::read(Fd(file), buffer, count);
    if (got >= 0) {
      done = static_cast<std::size_t>(got);
      return 0;
    }
    // EINTR means nothing was read yet, so repeating the call skips no bytes.
    if (errno != EINTR) return errno;
  }
}

int ReadAt(Handle file, std::int64_t offset, char* buffer, std::size_t count, std::size_t& done) {
  for (;;) {
    // The offset goes with the call and the descriptor's own position stays put, so positioned
    // reads do not disturb each other.
    const ssize_t got = ::pread(Fd(file), buffer, count, static_cast<off_t>(offset));
    if (got >= 0) {
      done = static_cast<std::size_t>(got);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int WriteSome(Handle file, const char* bytes, std::size_t count, std::size_t& done) {
  for (;;) {
    // May take fewer bytes than asked, for example 4096 of 10000; OutputFile::WriteAll loops over
    // the rest.
    const ssize_t put = ::write(Fd(file), bytes, count);
    if (put >= 0) {
      done = static_cast<std::size_t>(put);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int Truncate(Handle file, std::int64_t size) {
  // Needed after a rewrite in place: 60 new bytes over an old file of 100 would otherwise keep the
  // last 40 old ones.
  return ::ftruncate(Fd(file), static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int Sync(Handle file) {
  return ::fsync(Fd(file)) == 0 ? 0 : errno;
}

int Close(Handle file) {
  // Not repeated on EINTR: Linux has released the descriptor by then, and a second close could hit
  // another file that was given the same number.
  return ::close(Fd(file)) == 0 ? 0 : errno;
}

void CopyOwnerAndMode(Handle file, const FileInfo& like) {
  // Failing to copy them (not the owner's file) is no reason to fail the write.
  [[maybe_unused]] const int owner = ::fchown(Fd(file), like.owner, like.group);
  // The mode comes after the owner because changing the owner can clear the set-ID bits.
  [[maybe_unused]] const int mode = ::fchmod(Fd(file), like.mode);
}

int CheckWritable(const std::string& path) {
  // The real and effective user are the same for this program; access()
  // asks the kernel, which knows modes, access lists, read-only mounts and
  // the immutable attribute, and lets root pass where root may write.
  return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

int Replace(const std::string& from, const std::string& to) {
  // A rename works only within one file system and fails with EXDEV across two, which is why the
  // temporary file is made in the target's folder.
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int Remove(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

void SyncFolder(const std::string& folder) {
  // An empty folder part means the current folder, which open only accepts as ".".
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void RemoveInSignalHandler(const char* path) {
  // The signal may land between a failed call and the reading of its errno, so the interrupted
  // code must find the value unchanged.
  const int saved = errno;
  ::unlink(path);
  errno = saved;
}

long ProcessNumber() {
  return static_cast<long>(::getpid());
}

}  // namespace fs
}  // namespace quenlor
