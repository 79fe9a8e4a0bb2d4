// Where the scan's windows come from: the file mapped, or read in blocks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/File.h"
#include "platform/LargeArray.h"
#include "platform/Mapping.h"
#include "platform/Status.h"

namespace quenlor::scan {

// The scan reads this much at a time and serves its 1024-byte windows from
// memory: one system call per megabytes instead of one per record.
inline constexpr std::int64_t kReadBlock = 4 << 20;

// The mapped pages a scan has gone past are given back as it goes, so that
// the mapped file does not add to the program's peak memory.
inline constexpr std::int64_t kReleaseEvery = 8 << 20;

// The window of the file at P, n bytes long, or nullptr with `error` set.
// The mapped file is served in place; a file that cannot be mapped is read
// in blocks of kReadBlock, the windows served from the block in memory.
class MappedBytes {
 public:
  explicit MappedBytes(const FileMapping& mapping) : mapping_(mapping) {}
  const char* Window(std::int64_t P, int, Status&) const {
    // Pages past a shortened file's end read as zeros; what is made from
    // them is thrown away, so stop at once.
    return mapping_.Damaged() ? nullptr : mapping_.Data() + P;
  }
  // `n` bytes at P, or nullptr.
  const char* Sample(std::int64_t P, int, char*) const {
    return mapping_.Damaged() ? nullptr : mapping_.Data() + P;
  }

 private:
  const FileMapping& mapping_;
};

class ReadBytes {
 public:
  ReadBytes(const InputFile& file, std::int64_t size, std::int64_t block = kReadBlock)
      : file_(file),
        size_(size),
        blockSize_(std::min<std::int64_t>(block, size)),
        block_(static_cast<std::size_t>(blockSize_)) {}
  const char* Window(std::int64_t P, int n, Status& error) {
    if (P < blockStart_ || P + n > blockStart_ + blockLength_) {
      blockStart_ = P;
      blockLength_ = std::min(blockSize_, size_ - P);
      if (Status s = file_.ReadAt(blockStart_, block_.data(), static_cast<std::size_t>(blockLength_)); !s) {
        blockLength_ = 0;
        error = std::move(s);
        return nullptr;
      }
    }
    return block_.data() + (P - blockStart_);
  }
  // `n` bytes at P read into `buffer`, or nullptr; the block is left alone.
  const char* Sample(std::int64_t P, int n, char* buffer) const {
    return file_.ReadAt(P, buffer, static_cast<std::size_t>(n)) ? buffer : nullptr;
  }

 private:
  const InputFile& file_;
  std::int64_t size_, blockSize_;
  // Large memory: on a virtual machine each 4 KiB page of a fresh block
  // costs a fault as dear as reading the page's bytes into it.
  LargeArray<char> block_;
  std::int64_t blockStart_ = 0, blockLength_ = 0;
};

}  // namespace quenlor::scan
