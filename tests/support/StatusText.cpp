/*
 * Turns a status into text for test output, with one description used both by direct callers and
 * by the stream printer.
 */
#include "support/StatusText.h"

namespace quenlor {

std::string StatusCodeName(StatusCode code) {
  // There is no default label, so a compiler that checks enum switches can report an enumerator
  // without a case.
  switch (code) {
    case StatusCode::Ok:
      return "Ok";
    case StatusCode::NotFound:
      return "NotFound";
    case StatusCode::NotRegularFile:
      return "NotRegularFile";
    case StatusCode::PermissionDenied:
      return "PermissionDenied";
    case StatusCode::NoSpace:
      return "NoSpace";
    case StatusCode::OutOfMemory:
      return "OutOfMemory";
    case StatusCode::Io:
      return "Io";
    case StatusCode::ShortRead:
      return "ShortRead";
    case StatusCode::SameFile:
      return "SameFile";
    case StatusCode::Interrupted:
      return "Interrupted";
    case StatusCode::Other:
      return "Other";
  }
  return "StatusCode(" + std::to_string(static_cast<int>(code)) + ")";
}

std::string DescribeStatus(const Status& status) {
  // An Ok status that carries a message still shows it, as "Ok: " and the message.
  if (status.IsOk() && status.Message().empty()) return "Ok";
  return StatusCodeName(status.Code()) + ": " + status.Message();
}

void PrintTo(const Status& status, std::ostream* os) {
  *os << DescribeStatus(status);
}

}  // namespace quenlor
