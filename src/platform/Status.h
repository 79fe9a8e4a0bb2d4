// The outcome of an operation that can fail: success, or a message for the
// user that names what failed and the system's reason.
#pragma once

#include <string>
#include <utility>

namespace quenlor {

class Status {
 public:
  Status() = default;
  static Status Ok() { return {}; }
  static Status Error(std::string message) { return Status(std::move(message)); }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& message() const { return message_; }

 private:
  explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}
  bool failed_ = false;
  std::string message_;
};

// The system's text for an errno value.
std::string SystemErrorText(int error);

}  // namespace quenlor
