// The outcome of an operation that can fail: success, or a message for the
// user that names what failed and the system's reason, with a code that lets
// a caller decide what to do without parsing the message.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace quenlor {

enum class StatusCode {
  Ok,
  NotFound,          // the file or a folder on its path does not exist
  NotRegularFile,    // a folder, a pipe, a device or a socket where a file was expected
  PermissionDenied,  // the system refuses the access (modes, read-only file system, attributes)
  NoSpace,           // a full disk, a quota or a file size limit
  OutOfMemory,
  Io,           // a read or write error of the device
  ShortRead,    // the file held fewer bytes than its size announced
  SameFile,     // an output that is one of the inputs
  Interrupted,  // a signal ended the operation
  Other,
};

class Status {
 public:
  Status() = default;
  static Status Ok() { return {}; }
  static Status Error(std::string message) { return Status(StatusCode::Other, std::move(message)); }
  static Status Error(StatusCode code, std::string message) { return Status(code, std::move(message)); }

  bool IsOk() const { return code_ == StatusCode::Ok; }
  explicit operator bool() const { return IsOk(); }
  StatusCode Code() const { return code_; }
  const std::string& Message() const { return message_; }

 private:
  Status(StatusCode code, std::string message) : code_(code), message_(std::move(message)) {}
  StatusCode code_ = StatusCode::Ok;
  std::string message_;
};

// The system's text for an error number of the file primitives.
std::string SystemErrorText(int error);
// The code for an error number of the file primitives.
StatusCode CodeOfSystemError(int error);

// A file name for a message: in double quotes, with control characters
// escaped (\n, \r, \t, \xNN), so that a name can never split or garble the
// one line that reports it.
std::string QuotedName(std::string_view name);

}  // namespace quenlor
