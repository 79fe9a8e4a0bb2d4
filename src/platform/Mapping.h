// A regular file's bytes seen in place, read-only: the scan reads them once,
// without copying them into a buffer first. A file that cannot be mapped
// (a system without mappings here, an empty file, a file system that refuses)
// is read through InputFile::ReadAt instead, so callers keep that path.
//
// A file shortened while it is mapped would kill the program on the first
// touch of a page past its new end. Such a touch is caught instead: the pages
// from there to the mapping's end read as zero bytes, and Damaged() turns
// true, so the caller throws away what it made from them and reads the file
// again the ordinary way, which reports the shortening.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/File.h"

namespace quenlor {

class FileMapping {
 public:
  FileMapping() = default;
  ~FileMapping();
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;

  // Maps the first `size` bytes of `file`; false when it cannot, leaving
  // nothing mapped (the caller reads the file instead).
  bool Map(const InputFile& file, std::int64_t size);
  void Unmap();

  const char* Data() const { return data_; }
  std::int64_t Size() const { return size_; }
  bool IsMapped() const { return data_ != nullptr; }
  // True once a page past the file's present end was touched: from that page
  // on the bytes seen are zeros, not the file's.
  bool Damaged() const;
  // Gives back the pages wholly inside [from, to) that the caller is done
  // with: they stop counting against the program's memory, and read the same
  // when touched again.
  void Release(std::int64_t from, std::int64_t to) const;

 private:
  const char* data_ = nullptr;
  std::int64_t size_ = 0;
  int slot_ = -1;
};

}  // namespace quenlor
