// Files as the catalogue, the settings and the exports need them: a regular
// file opened for positioned reads, a whole file read at once, and an output
// file that replaces an existing file only with a complete new one. Every
// failure is reported with the file's name, the system's reason and a code.
// Files close on destruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Status.h"

namespace quenlor {

class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens an existing regular file for reading. Folders, FIFOs, devices and
  // sockets are refused before anything is read from them, so a scan can
  // never block on one.
  Status Open(const std::string& path);
  // The file's present size in bytes.
  Status Size(std::int64_t& size) const;
  // Reads exactly `count` bytes at `offset`; a file that ends sooner is an
  // error that says whether it shrank or never held the bytes its size
  // announced (as files of /proc and /sys do).
  Status ReadAt(std::int64_t offset, char* buffer, std::size_t count) const;
  Status Close();
  bool IsOpen() const { return handle_ != fs::kNoHandle; }
  const std::string& Path() const { return path_; }
  // The system's handle, for a mapping of the file.
  fs::Handle NativeHandle() const { return handle_; }
  // Device and inode of the open file.
  fs::FileInfo Info() const;

 private:
  fs::Handle handle_ = fs::kNoHandle;
  std::string path_;
};

// Reads the whole regular file at `path` into `bytes`. A missing file gives
// StatusCode::NotFound; a folder, pipe, device or socket is refused unread.
// Errors read "Cannot read "path": reason".
Status ReadWholeFile(const std::string& path, std::string& bytes);

// How an output file's failures are worded.
enum class OutputWording {
  Export,    // "Cannot create ..." for the creation, "Cannot write ..." after it
  Settings,  // "Cannot write ..." throughout, and a folder is "it is a folder"
};

// A file written from start to end. An existing regular file is replaced
// only by Commit(), and only with the complete new content: the bytes go to
// a temporary file in the same folder, which is flushed to the disk and then
// renamed over the old file (so a full disk, an error or an interruption
// leaves the old file byte for byte). Where the folder lets no new file be
// made but the file itself may be written, the file is rewritten in place
// instead. A file the user may not write is refused, never replaced; a link
// keeps being a link (its target is replaced). Folders, pipes, sockets and
// block devices are refused; a character device (a terminal, /dev/null) is
// written as a stream, as is standard output ("-").
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // abandons what was not committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  Status Create(const std::string& path, OutputWording wording = OutputWording::Export);
  // Buffered; an error is reported by the write that meets it or by Commit.
  Status Write(std::string_view bytes);
  // Writes out what is buffered and puts the file in place. Always leaves
  // the file closed; on failure the old file stays and no temporary file.
  Status Commit();
  // Drops what was written: the temporary file is removed, the old file
  // stays. (A file rewritten in place or a stream keeps what reached it.)
  void Abandon();
  bool IsOpen() const { return handle_ != fs::kNoHandle; }

 private:
  enum class Mode { Stream, Temporary, InPlace };
  Status Fail(int error) const;
  Status Refuse(const char* verb, int error) const;
  Status Flush();
  Status WriteAll(std::string_view bytes);
  void Release();

  fs::Handle handle_ = fs::kNoHandle;
  bool ownsHandle_ = false;
  Mode mode_ = Mode::Stream;
  OutputWording wording_ = OutputWording::Export;
  std::string path_;    // as given, for messages
  std::string target_;  // the file replaced: the path, links resolved
  std::string temp_;    // the temporary file while it exists
  int pendingSlot_ = -1;
  std::int64_t written_ = 0;
  std::vector<char> buffer_;
};

// The refusals of OutputFile::Create without creating anything: a folder,
// pipe, socket or block device, a file the user may not write, a path that
// cannot lead to a file.
Status CheckOutputPath(const std::string& path, OutputWording wording = OutputWording::Export);

// Replaces the file at `path` with `bytes` as OutputFile does.
Status ReplaceWholeFile(const std::string& path, std::string_view bytes,
                        OutputWording wording = OutputWording::Export);

// Removes the temporary files of all output files not yet committed. It is
// async-signal-safe: a handler of SIGINT or SIGTERM calls it before the
// program ends, so an interrupted export leaves the old file and nothing else.
void RemoveUnfinishedOutputs();

}  // namespace quenlor
