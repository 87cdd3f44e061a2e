/*
 * Passes each message through the accelerators and dialog navigation of its top-level form before
 * the ordinary translate-and-dispatch; after waiting once or draining the queue, it rethrows any
 * exception a window procedure kept.
 */
#include "platform/ui/win32/Dispatch.h"

#include "platform/ui/win32/FormWindow.h"

namespace ui::win32 {

void dispatch(MSG& message) {
  if (message.hwnd != nullptr) {
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    if (FormWindow* form = FormWindow::of(root)) {
      // GA_ROOT gives the top-level window, so a key pressed in a child control still reaches its
      // form's accelerator table.
      if (HACCEL keys = form->accelerators(); keys != nullptr && TranslateAcceleratorW(root, keys, &message) != 0) return;
      if (IsDialogMessageW(root, &message) != 0) return;
    }
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

bool waitOnce() {
  MSG message;
  const BOOL got = GetMessageW(&message, nullptr, 0, 0);
  if (got == 0 || got == -1) return false;
  dispatch(message);
  rethrowPending();
  return true;
}

void handleWaiting() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
    if (message.message == WM_QUIT) {
      // Peeking removed the WM_QUIT, and posting it again lets an outer waitOnce loop see it and
      // return false.
      PostQuitMessage(static_cast<int>(message.wParam));  // for the loop that waits
      break;
    }
    dispatch(message);
  }
  rethrowPending();
}

}  // namespace ui::win32
