#pragma once
// Model code runs inside a window system's callbacks (a click, a menu pick, a timer). An
// exception must not unwind through the system's event dispatch, which cannot carry it:
// guarded() keeps it, and the loop that waits rethrows it once the dispatch has returned
// (rethrowPending). So an exception leaves the backend where the model called into it
// (runMainLoop, runModal, a message box, a file dialog), as it leaves the test backend, and the
// application's own exception display sees it. Every window backend keeps its exceptions here.
#include <exception>
#include <utility>

namespace ui {

namespace detail {
inline std::exception_ptr g_keptException;
}  // namespace detail

// Keeps the exception for the waiting loop; a second one while the first waits is dropped.
inline void keepException(std::exception_ptr error) {
  if (!detail::g_keptException) detail::g_keptException = std::move(error);
}

template <class F>
void guarded(F&& action) {
  try {
    std::forward<F>(action)();
  } catch (...) {
    keepException(std::current_exception());
  }
}

// Throws the kept exception, if any, and forgets it.
inline void rethrowPending() {
  if (!detail::g_keptException) return;
  std::exception_ptr error = std::move(detail::g_keptException);
  detail::g_keptException = nullptr;
  std::rethrow_exception(error);
}

}  // namespace ui
