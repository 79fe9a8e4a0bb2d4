// Files as the catalogue and the exports need them: a regular file opened for
// positioned reads, and a buffered output file whose every failure is reported
// with the file's name and the system's reason. Both close on destruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  // Reads exactly `count` bytes at `offset`; a file that ends sooner (it
  // shrank meanwhile) is an error.
  Status ReadAt(std::int64_t offset, char* buffer, std::size_t count) const;
  Status Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the file, or truncates an existing one. "-" writes to standard
  // output.
  Status Create(const std::string& path);
  // Buffered; an error is reported by the write that meets it or by Close.
  Status Write(std::string_view bytes);
  Status Flush();
  // Flushes and closes; always leaves the file closed.
  Status Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  Status Fail(int error);
  Status WriteAll(std::string_view bytes);
  int fd_ = -1;
  bool ownsFd_ = false;
  std::string path_;
  std::vector<char> buffer_;
};

}  // namespace quenlor
