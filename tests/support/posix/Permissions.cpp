/*
 * Takes the two permission-override capabilities out of the effective set with raw capget and
 * capset calls on version-3 data of two 32-bit words. Both effective words are saved first and
 * restored at destruction, but only if capset succeeded.
 */
#include "tests/support/posix/Permissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace corvane::testing {

namespace {

// Both capability numbers are below 32, so only word 0 is ever masked.
constexpr std::uint32_t kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool capabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

PermissionsApply::PermissionsApply() {
  __user_cap_data_struct data[2] = {};
  if (!capabilities(data)) return;
  effective_ = {data[0].effective, data[1].effective};
  // Neither override is effective, so checks already apply and nothing has to be restored.
  if ((data[0].effective & kOverrides) == 0) {
    ok_ = true;
    return;
  }
  data[0].effective &= ~kOverrides;
  // Only the effective set changes; the permitted set still holds the bits, which lets the
  // destructor add them back.
  changed_ = ok_ = setCapabilities(data);
}

PermissionsApply::~PermissionsApply() {
  if (!changed_) return;
  __user_cap_data_struct data[2] = {};
  if (!capabilities(data)) return;
  data[0].effective = effective_[0];
  data[1].effective = effective_[1];
  setCapabilities(data);
}

}  // namespace corvane::testing
