#pragma once
// Model code runs inside window procedures (a click, a menu pick, a timer). An exception must
// not unwind through the system's message dispatch, which cannot carry it: guarded() keeps it,
// and the loop that waits rethrows it once the dispatch has returned (waitOnce,
// rethrowPending). So an exception leaves the backend where the model called into it
// (runMainLoop, runModal, a message box, a file dialog), and the application's exception
// display sees it.
#include "platform/ui/win32/Windows.h"

#include <exception>
#include <utility>

namespace ui::win32 {

// Keeps the exception for the waiting loop; a second one while the first waits is dropped.
void keepException(std::exception_ptr error);

template <class F>
void guarded(F&& action) {
  try {
    std::forward<F>(action)();
  } catch (...) {
    keepException(std::current_exception());
  }
}

// Throws the kept exception, if any, and forgets it.
void rethrowPending();

// Hands one message to its window: through the accelerators and keyboard navigation (Tab,
// Enter, Escape) of the form it belongs to, else straight to its window procedure.
void dispatch(MSG& message);

// One turn of the message loop: waits for a message, handles it, then rethrows what a window
// procedure kept. False when the queue holds WM_QUIT.
bool waitOnce();

// Handles every message that waits, without waiting; then rethrows what was kept.
void handleWaiting();

}  // namespace ui::win32
