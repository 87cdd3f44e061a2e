#include "platform/ui/fltk/Metrics.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ui::fltk {
namespace {

// A face with the metrics of the Windows sans-serif faces; fontconfig gives the closest one
// installed (Liberation Sans, Arimo, Nimbus Sans) and plain "sans" when none is.
constexpr Fl_Font kFormFace = FL_FREE_FONT;
constexpr int kFormFontPixels = 11;
constexpr const char* kFormFaceName = " Liberation Sans";  // leading blank: regular weight

constexpr double kFormDpi = 96.0;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kScaleStep = 0.25;
constexpr double kMaxScale = 4.0;
constexpr double kLowestSensibleDpi = 24.0;  // below this the server's figure is not a real size

double g_scale = 1.0;

double dpiOf(const char* text) {
  if (text == nullptr || *text == '\0') return 0.0;
  char* end = nullptr;
  const double dpi = std::strtod(text, &end);
  if (end == text || !std::isfinite(dpi)) return 0.0;
  return dpi;
}

}  // namespace

double displayScale() { return g_scale; }

void setDisplayScale(double scale) { g_scale = scale >= 1.0 && scale <= kMaxScale ? scale : 1.0; }

double scaleForDisplay(const char* xftDpi, int screenWidthPixels, int screenWidthMillimetres) {
  double dpi = dpiOf(xftDpi);
  if (dpi < kLowestSensibleDpi && screenWidthPixels > 0 && screenWidthMillimetres > 0) {
    dpi = screenWidthPixels * kMillimetresPerInch / screenWidthMillimetres;
  }
  if (dpi < kLowestSensibleDpi) return 1.0;
  const double scale = std::round(dpi / kFormDpi / kScaleStep) * kScaleStep;
  return std::clamp(scale, 1.0, kMaxScale);
}

double scaleOfOpenDisplay() {
  if (fl_display == nullptr) return 1.0;
  const int screen = DefaultScreen(fl_display);
  return scaleForDisplay(XGetDefault(fl_display, "Xft", "dpi"), DisplayWidth(fl_display, screen),
                         DisplayWidthMM(fl_display, screen));
}

int scaled(int pixels) { return static_cast<int>(std::lround(pixels * g_scale)); }

int unscaled(int pixels) { return static_cast<int>(std::lround(pixels / g_scale)); }

Face faceOf(const vcl::TFont& font) {
  // A negative height is the character height in pixels, a positive one the cell height; FLTK's
  // size is the former.
  const int pixels = std::abs(font.height);
  return {kFormFace, static_cast<Fl_Fontsize>(scaled(pixels > 0 ? pixels : kFormFontPixels))};
}

void registerFaces() { Fl::set_font(kFormFace, kFormFaceName); }

}  // namespace ui::fltk
