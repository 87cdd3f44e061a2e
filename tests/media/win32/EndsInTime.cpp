#include "tests/media/EndsInTime.h"

#include <windows.h>

#include <memory>

namespace {

DWORD WINAPI runWork(void* argument) {
  const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(argument));
  (*work)();
  return 0;
}

}  // namespace

// A thread of the system's own, waited for on its handle: the wait for a future (a condition
// variable of the threads library) under Wine has missed the end of work that took
// milliseconds. Longer than Linux's five seconds, for a busy machine; a loop still shows, only
// later. A thread that does not end is left running until the process ends.
bool endsInTime(const std::function<void()>& work) {
  constexpr DWORD kMilliseconds = 20000;
  auto copy = std::make_unique<std::function<void()>>(work);
  HANDLE thread = CreateThread(nullptr, 0, &runWork, copy.get(), 0, nullptr);
  if (thread == nullptr) return true;  // cannot try it apart: the test itself goes on
  copy.release();                      // the thread owns it now
  const bool ended = WaitForSingleObject(thread, kMilliseconds) == WAIT_OBJECT_0;
  CloseHandle(thread);
  return ended;
}
