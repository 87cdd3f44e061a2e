#pragma once
// What the tests of the whole main window under FLTK share: the process's end turned into an
// exception, the screenshots' paths, a search clock that repaints at every entry, and the main
// window's labels looked up by what they show.
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>

#include <cstdint>
#include <string>

#include "app/PackerTexts.h"
#include "media/Search.h"
#include "tests/platform/fltk/Driver.h"

namespace corvane::testing {

// Thrown by the end-of-process hook instead of ending the test program.
struct ProcessEnded {
  int status;
};
[[noreturn]] inline void throwProcessEnded(int status) { throw ProcessEnded{status}; }

// The path of a screenshot of that name.
inline std::string shot(const std::string& name) { return screenshotFolder() + "/" + name; }

// Every reading is the progress label's next repaint: the window takes its input at each entry.
inline std::int64_t repaintEveryEntry() {
  static std::int64_t now = 0;
  return now += kProgressRepaintMs;
}

// The label of the main window that shows the part, or nullptr.
inline Fl_Box* labelShowing(const std::string& part) {
  Fl_Window* window = findWindow(texts::kCaption);
  if (window == nullptr) return nullptr;
  for (Fl_Box* box : widgetsOf<Fl_Box>(*window)) {
    if (box->label() != nullptr && std::string(box->label()).find(part) != std::string::npos) return box;
  }
  return nullptr;
}

}  // namespace corvane::testing
