#include "platform/Status.h"

#include <cerrno>
#include <cstring>

namespace quenlor {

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
    default:
      return StatusCode::Other;
  }
}

}  // namespace quenlor
