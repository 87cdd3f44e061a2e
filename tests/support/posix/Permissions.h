// Tests of what Corvane does with a file or folder it may not read need the permission checks
// that a user meets. The superuser skips them; this takes that away for a while (Linux's
// capabilities, hence posix/).
#pragma once

#include <array>
#include <cstdint>

namespace corvane::testing {

// While it lives, the process meets permission checks as their owner would: the superuser's
// overrides of read, write and search permissions are out of its effective set (they stay
// permitted, and come back when it ends). For a process without them it changes nothing.
class PermissionsApply {
 public:
  PermissionsApply();
  ~PermissionsApply();
  PermissionsApply(const PermissionsApply&) = delete;
  PermissionsApply& operator=(const PermissionsApply&) = delete;

  // Whether permission checks now apply to this process.
  bool ok() const { return ok_; }

 private:
  std::array<std::uint32_t, 2> effective_{};  // the effective set before, in two 32-bit words
  bool changed_ = false;
  bool ok_ = false;
};

}  // namespace corvane::testing
