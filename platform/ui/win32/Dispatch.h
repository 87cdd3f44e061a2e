#pragma once
// The system's message loop, with the exceptions window procedures keep
// (platform/ui/common/KeptException.h) rethrown once the dispatch has returned.
#include "platform/ui/common/KeptException.h"
#include "platform/ui/win32/Windows.h"

namespace ui::win32 {

// Hands one message to its window: through the accelerators and keyboard navigation (Tab,
// Enter, Escape) of the form it belongs to, else straight to its window procedure.
void dispatch(MSG& message);

// One turn of the message loop: waits for a message, handles it, then rethrows what a window
// procedure kept. False when the queue holds WM_QUIT.
bool waitOnce();

// Handles every message that waits, without waiting; then rethrows what was kept.
void handleWaiting();

}  // namespace ui::win32
