/*
 * Turns an errno value into the phrase the user is told: full, denied, read-only and failed disks
 * get short wording, others strerror's text.
 */
#include "platform/posix/FailureReason.h"

#include <cerrno>
#include <cstring>

namespace platform {

std::string reasonOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    case EACCES:
    case EPERM:
      return "access is denied";
    case EROFS:
      return "the disk is read-only";
    case EIO:
      return "the disk failed";
    default:
      return std::strerror(error);
  }
}

}  // namespace platform
