#pragma once
// The component model in native windows of Windows: each form a window of its own at its
// place (scaled with its monitor's resolution), standard controls in the system's message
// font, the system's message boxes and file dialogs, timers of the window system.
#include "platform/ui/win32/Windows.h"

#include <memory>

#include "platform/vcl/Backend.h"

namespace vcl {
class TComponent;
}

namespace ui {

// Installed as the backend in use; the previous backend comes back when it goes.
std::unique_ptr<vcl::Backend> makeWin32Backend();

// The window that shows a component (a form, or a control on a form shown); nullptr when the
// backend in use is not this one or the component has no window yet. For tests that drive
// the windows with the system's own messages.
HWND win32WindowOf(const vcl::TComponent& component);

}  // namespace ui
