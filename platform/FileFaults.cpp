// The fault hooks of FileFaults.h, one place for both systems' file units.
#include "platform/FileFaults.h"

#include <utility>

namespace platform {
namespace {

// Each hook is a function-local static, built on first use whatever the order of other units'
// static initialization, and starts empty, so no fault is injected until a test installs one.
WriteFaultHook& writeHook() {
  static WriteFaultHook hook;
  return hook;
}

WriteFaultHook& copyHook() {
  static WriteFaultHook hook;
  return hook;
}

WriteFaultHook& textHook() {
  static WriteFaultHook hook;
  return hook;
}

FlushFaultHook& copyFlushHook() {
  static FlushFaultHook hook;
  return hook;
}

}  // namespace

// std::exchange stores the new hook and returns the old one, which a test can put back afterwards.
WriteFaultHook setWriteFaultHook(WriteFaultHook hook) { return std::exchange(writeHook(), std::move(hook)); }

WriteFaultHook setCopyFaultHook(WriteFaultHook hook) { return std::exchange(copyHook(), std::move(hook)); }

WriteFaultHook setTextFaultHook(WriteFaultHook hook) { return std::exchange(textHook(), std::move(hook)); }

FlushFaultHook setCopyFlushFaultHook(FlushFaultHook hook) { return std::exchange(copyFlushHook(), std::move(hook)); }

// These return a reference to the installed hook, which may be empty, so callers test it before
// calling it.
const WriteFaultHook& writeFaultHook() { return writeHook(); }
const WriteFaultHook& copyFaultHook() { return copyHook(); }
const WriteFaultHook& textFaultHook() { return textHook(); }
const FlushFaultHook& copyFlushFaultHook() { return copyFlushHook(); }

}  // namespace platform
