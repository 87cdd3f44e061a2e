#pragma once
// FLTK's event loop, with the exceptions its callbacks keep (platform/ui/common/KeptException.h)
// rethrown once FLTK has returned.
#include "platform/ui/common/KeptException.h"

namespace ui::fltk {

// One turn of the event loop: waits for an event or a due timer, handles it, then rethrows what
// a callback kept.
void waitOnce();

}  // namespace ui::fltk
