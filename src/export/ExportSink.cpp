/*
 * Passes an export's bytes to its output file until the first error, which Finish returns after
 * abandoning the file.
 */
#include "export/ExportSink.h"

namespace quenlor {

ExportSink::ExportSink(const std::string& path) : status_(file_.Create(path)) {}

void ExportSink::Flush() {
  if (status_ && !buffer_.empty()) status_ = file_.Write(buffer_);
  // Emptied after an error too, so the buffer cannot keep growing.
  buffer_.clear();
}

bool ExportSink::Write(std::string_view bytes) {
  Flush();
  if (status_ && !bytes.empty()) status_ = file_.Write(bytes);
  return status_.IsOk();
}

Status ExportSink::Finish() {
  Flush();
  if (!status_) {
    file_.Abandon();
    return status_;
  }
  return file_.Commit();
}

}  // namespace quenlor
