/*
 * Decodes each built-in PNG icon, skips any that fails to decode or has no width, and passes the
 * rest to FLTK as the default icons of windows made later; when none decode, nothing is set.
 */
#include "platform/ui/fltk/WindowIcon.h"

#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>

#include <memory>
#include <vector>

namespace ui::fltk {

void setWindowIcon() {
  // FLTK copies the pictures, so they need not outlive this call.
  std::vector<std::unique_ptr<Fl_PNG_Image>> images;
  std::vector<const Fl_RGB_Image*> usable;
  for (int i = 0; i < kWindowIconPngCount; ++i) {
    const WindowIconPng& png = kWindowIconPngs[i];
    auto image = std::make_unique<Fl_PNG_Image>(nullptr, png.bytes, static_cast<int>(png.size));
    if (image->fail() != 0 || image->w() <= 0) continue;
    usable.push_back(image.get());
    // The owners stay in images until the call below, so the raw pointers in usable remain valid.
    images.push_back(std::move(image));
  }
  if (!usable.empty()) Fl_Window::default_icons(usable.data(), static_cast<int>(usable.size()));
}

}  // namespace ui::fltk
