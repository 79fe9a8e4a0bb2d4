/*
 * Prepares what error messages and Status codes are built from: quoted file names, the C library's
 * error text, and a mapping from errno values to StatusCode.
 */
#include "platform/Status.h"

#include <cerrno>
#include <cstring>

namespace quenlor {

std::string QuotedName(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char ch : name) {
    // Plain char may be signed; without the cast a UTF-8 byte such as 0xC3 would be negative and
    // count as a control character.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (c < 0x20 || c == 0x7F) {
      // Byte 0x1B becomes \x1b: the high half is 1, the low half 11, which is 'b'.
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  out += '"';
  return out;
}

std::string SystemErrorText(int error) {
  return std::strerror(error);
}

// The error numbers of both systems' C libraries (the Windows primitives turn
// their errors into these too), so one table serves both.
StatusCode CodeOfSystemError(int error) {
  switch (error) {
    case 0:
      return StatusCode::Ok;
    case ENOENT:
    case ENOTDIR:
      return StatusCode::NotFound;
    case EISDIR:
      return StatusCode::NotRegularFile;
    case EACCES:
    case EPERM:
    case EROFS:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return StatusCode::PermissionDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
      return StatusCode::NoSpace;
    case ENOMEM:
      return StatusCode::OutOfMemory;
    case EIO:
      return StatusCode::Io;
    case EINTR:
      return StatusCode::Interrupted;
    // Unlisted numbers still count as failures.
    default:
      return StatusCode::Other;
  }
}

}  // namespace quenlor
