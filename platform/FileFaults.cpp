// The fault hooks of FileFaults.h, one place for both systems' file units.
#include "platform/FileFaults.h"

#include <utility>

namespace platform {
namespace {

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

WriteFaultHook setWriteFaultHook(WriteFaultHook hook) {
  WriteFaultHook previous = std::move(writeHook());
  writeHook() = std::move(hook);
  return previous;
}

WriteFaultHook setCopyFaultHook(WriteFaultHook hook) {
  WriteFaultHook previous = std::move(copyHook());
  copyHook() = std::move(hook);
  return previous;
}

WriteFaultHook setTextFaultHook(WriteFaultHook hook) {
  WriteFaultHook previous = std::move(textHook());
  textHook() = std::move(hook);
  return previous;
}

FlushFaultHook setCopyFlushFaultHook(FlushFaultHook hook) {
  FlushFaultHook previous = std::move(copyFlushHook());
  copyFlushHook() = std::move(hook);
  return previous;
}

const WriteFaultHook& writeFaultHook() { return writeHook(); }
const WriteFaultHook& copyFaultHook() { return copyHook(); }
const WriteFaultHook& textFaultHook() { return textHook(); }
const FlushFaultHook& copyFlushFaultHook() { return copyFlushHook(); }

}  // namespace platform
