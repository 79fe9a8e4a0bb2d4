// The output of one export: a buffer the writers fill and an output file
// that replaces an earlier export only with the complete new one. The first
// error is kept; later writes are dropped, and the file is finished (or
// abandoned, the earlier file staying) by Finish.
#pragma once

#include <string>
#include <string_view>

#include "platform/File.h"
#include "platform/Status.h"

namespace quenlor {

class ExportSink {
 public:
  // "-" is standard output.
  explicit ExportSink(const std::string& path);
  bool Ok() const { return status_.IsOk(); }

  // Bytes the writer appends; they go out when MaybeFlush finds enough.
  std::string& Buffer() { return buffer_; }
  void MaybeFlush() {
    if (buffer_.size() >= kFlushAt) Flush();
  }
  // Writes `bytes` after what the buffer holds.
  bool Write(std::string_view bytes);

  // Writes out the rest and puts the file in place when nothing failed;
  // otherwise the earlier file stays. Returns the first error.
  Status Finish();

 private:
  static constexpr std::size_t kFlushAt = 1 << 16;
  void Flush();
  OutputFile file_;
  Status status_;
  std::string buffer_;
};

}  // namespace quenlor
