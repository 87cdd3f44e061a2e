/*
 * One event-loop turn, then any exception a callback kept rethrows.
 */
#include "platform/ui/fltk/Dispatch.h"

#include <FL/Fl.H>

namespace ui::fltk {

void waitOnce() {
  Fl::wait();
  rethrowPending();
}

}  // namespace ui::fltk
