/*
 * Maps the errno of a file operation to the interpreter's message; disk-full errors are checked
 * first, and codes not listed read as cannot write.
 */
#include "tools/cmd/Messages.h"

#include <cerrno>

#include "platform/HostFile.h"

namespace tools::cmd::messages {

std::string_view forError(int error) {
  if (platform::isDiskFullError(error)) return kDiskFull;
  switch (error) {
    case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY:
      return kAccessDenied;
    case ENOENT: case ENOTDIR:
      return kPathNotFound;
    default:
      return kCannotWrite;
  }
}

}  // namespace tools::cmd::messages
