// The file primitives of FileSystem.h over the Win32 calls. Paths are UTF-8
// in the program and UTF-16 for the system, so any file name opens; handles
// are Win32 handles, read and written as bytes (no text mode, no CR added);
// offsets and sizes are 64-bit. Errors are the system's error codes turned
// into the errno values the file layer speaks, as the C run-time turns them.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/Status.h"
#include "platform/Utf16.h"

namespace quenlor {

namespace fs {

namespace {

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CURRENT_DIRECTORY:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    default:
      return EIO;
  }
}

int LastError() {
  return ErrnoOf(::GetLastError());
}

HANDLE Win(Handle file) {
  return reinterpret_cast<HANDLE>(file);
}

Handle Ours(HANDLE file) {
  return reinterpret_cast<Handle>(file);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// At most this much per ReadFile or WriteFile call, whose counts are 32-bit.
constexpr std::size_t kMaxTransfer = 1u << 30;

}  // namespace

int GetInfo(Handle file, FileInfo& info) {
  const HANDLE h = Win(file);
  info = FileInfo{};
  switch (::GetFileType(h)) {
    case FILE_TYPE_CHAR:
      info.kind = FileKind::CharacterDevice;
      return 0;
    case FILE_TYPE_PIPE:
      info.kind = FileKind::Pipe;
      return 0;
    case FILE_TYPE_DISK:
      break;
    default:
      if (::GetLastError() != NO_ERROR) return LastError();
      info.kind = FileKind::Other;
      return 0;
  }
  BY_HANDLE_FILE_INFORMATION data;
  if (!::GetFileInformationByHandle(h, &data)) return LastError();
  info.kind = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::Regular;
  info.size =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
  // The volume and the file's index name the file whatever path leads to it.
  info.device = data.dwVolumeSerialNumber;
  info.inode = (static_cast<std::uint64_t>(data.nFileIndexHigh) << 32) | data.nFileIndexLow;
  info.mode = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  return 0;
}

int GetInfo(const std::string& path, FileInfo& info) {
  // Opened for its attributes only: no sharing conflict with readers or
  // writers, and folders open too (backup semantics).
  const HANDLE h = ::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  const int error = GetInfo(Ours(h), info);
  ::CloseHandle(h);
  return error;
}

int IsLink(const std::string& path, bool& link) {
  const DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  return 0;
}

int ResolveLinks(const std::string& path, std::string& resolved) {
  const HANDLE h = ::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  std::wstring name(MAX_PATH, L'\0');
  DWORD length =
      ::GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
  if (length >= name.size()) {
    name.resize(length + 1);
    length =
        ::GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
  }
  const int error = length == 0 || length >= name.size() ? LastError() : 0;
  ::CloseHandle(h);
  if (error) return error;
  name.resize(length);
  // "\\?\C:\..." is the long form of "C:\...".
  if (name.starts_with(L"\\\\?\\UNC\\"))
    name = L"\\" + name.substr(7);
  else if (name.starts_with(L"\\\\?\\"))
    name = name.substr(4);
  resolved = Utf8Path(name);
  return 0;
}

int ListFolder(const std::string& path, std::vector<FolderEntry>& entries) {
  entries.clear();
  std::wstring pattern = WidePath(path);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  const HANDLE h = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                      nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : ErrnoOf(error);
  }
  int error = 0;
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    bool exact = true;
    for (std::size_t i = 0; i < name.size(); ++i) {
      const bool high = name[i] >= 0xD800 && name[i] <= 0xDBFF, low = name[i] >= 0xDC00 && name[i] <= 0xDFFF;
      if (high && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF)
        ++i;
      else if (high || low)
        exact = false;
    }
    entries.push_back({Utf8Path(name), exact});
  } while (::FindNextFileW(h, &found));
  if (::GetLastError() != ERROR_NO_MORE_FILES) error = LastError();
  ::FindClose(h);
  return error;
}

int OpenForReading(const std::string& path, Handle& file) {
  // Others may go on writing, renaming or deleting the file meanwhile, as
  // they may on POSIX systems; a folder opens and is refused by its kind.
  const HANDLE h = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  file = Ours(h);
  return 0;
}

int OpenForWriting(const std::string& path, WriteMode mode, Handle& file) {
  const DWORD disposition = mode == WriteMode::CreateNew  ? CREATE_NEW
                            : mode == WriteMode::Existing ? OPEN_EXISTING
                                                          : CREATE_ALWAYS;
  const HANDLE h = ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, kShareAll, nullptr, disposition,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  file = Ours(h);
  return 0;
}

Handle StandardOutput() {
  return Ours(::GetStdHandle(STD_OUTPUT_HANDLE));
}

Handle StandardError() {
  return Ours(::GetStdHandle(STD_ERROR_HANDLE));
}

bool IsTerminal(Handle file) {
  DWORD mode = 0;
  return ::GetFileType(Win(file)) == FILE_TYPE_CHAR && ::GetConsoleMode(Win(file), &mode);
}

int ReadSome(Handle file, char* buffer, std::size_t count, std::size_t& done) {
  DWORD got = 0;
  done = 0;
  if (!::ReadFile(Win(file), buffer, static_cast<DWORD>(std::min(count, kMaxTransfer)), &got, nullptr)) {
    // The writer of a pipe has gone: the end of the input.
    if (::GetLastError() == ERROR_BROKEN_PIPE || ::GetLastError() == ERROR_HANDLE_EOF) return 0;
    return LastError();
  }
  done = got;
  return 0;
}

int ReadAt(Handle file, std::int64_t offset, char* buffer, std::size_t count, std::size_t& done) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD got = 0;
  done = 0;
  if (!::ReadFile(Win(file), buffer, static_cast<DWORD>(std::min(count, kMaxTransfer)), &got, &at)) {
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
    return LastError();
  }
  done = got;
  return 0;
}

int WriteSome(Handle file, const char* bytes, std::size_t count, std::size_t& done) {
  DWORD put = 0;
  done = 0;
  if (!::WriteFile(Win(file), bytes, static_cast<DWORD>(std::min(count, kMaxTransfer)), &put, nullptr))
    return LastError();
  done = put;
  return 0;
}

int Truncate(Handle file, std::int64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = size;
  return ::SetFileInformationByHandle(Win(file), FileEndOfFileInfo, &end, sizeof end) ? 0 : LastError();
}

int Sync(Handle file) {
  // Consoles and pipes hold nothing to write to a disk.
  if (::GetFileType(Win(file)) != FILE_TYPE_DISK) return 0;
  return ::FlushFileBuffers(Win(file)) ? 0 : LastError();
}

int Close(Handle file) {
  return ::CloseHandle(Win(file)) ? 0 : LastError();
}

void CopyOwnerAndMode(Handle, const FileInfo&) {
  // A new file in the folder takes the folder's inherited access list, which
  // is what the replaced file had unless someone changed it by hand; a
  // write-protected file is never replaced.
}

int CheckWritable(const std::string& path) {
  const std::wstring wide = WidePath(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  if (attributes & FILE_ATTRIBUTE_READONLY) return EACCES;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
  // The access list decides: open for writing, change nothing, close.
  const HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  ::CloseHandle(h);
  return 0;
}

int Replace(const std::string& from, const std::string& to) {
  // The call made for it: one step, and on the disk before it returns.
  return ::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : LastError();
}

int Remove(const std::string& path) {
  return ::DeleteFileW(WidePath(path).c_str()) ? 0 : LastError();
}

void SyncFolder(const std::string&) {
  // MOVEFILE_WRITE_THROUGH in Replace has already made the rename durable.
}

void RemoveInSignalHandler(const char* path) {
  // Windows runs console control handlers on a thread of their own, where
  // the conversion may allocate.
  const int saved = errno;
  ::DeleteFileW(WidePath(path).c_str());
  errno = saved;
}

long ProcessNumber() {
  return static_cast<long>(::GetCurrentProcessId());
}

}  // namespace fs
}  // namespace quenlor
