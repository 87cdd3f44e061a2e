/*
 * Converts between the 96 dpi that forms are laid out at and a window's real resolution. It
 * prefers the per-monitor user32 functions, each looked up once into a function-local static, and
 * falls back to whole-screen figures read from the screen's device context when they are missing.
 */
#include "platform/ui/win32/Dpi.h"

namespace ui::win32 {
namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using ParametersForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

// A function of user32 that older systems lack; nullptr there. (Through void (*)(), which
// every function pointer type may be cast to and from.)
template <class F>
F user32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return nullptr;
  FARPROC found = GetProcAddress(user32, name);
  // GetProcAddress returns nullptr for a missing name, and the casts carry that through as a null
  // F.
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(found));
}

int screenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : kFormDpi;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  // A failed GetDC or a zero reading falls back to 96, so dpiOf always returns a positive figure.
  return dpi > 0 ? dpi : kFormDpi;
}

}  // namespace

int dpiOf(HWND window) {
  static const auto getDpiForWindow = user32Function<GetDpiForWindowFn>("GetDpiForWindow");
  if (window != nullptr && getDpiForWindow != nullptr) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return screenDpi();
}

// MulDiv rounds rather than truncates: 13 pixels at 144 dpi gives 13 * 144 / 96 = 19.5, which
// becomes 20.
int scaled(int pixels, int dpi) { return MulDiv(pixels, dpi, kFormDpi); }

int unscaled(int pixels, int dpi) { return MulDiv(pixels, kFormDpi, dpi); }

SIZE outerSizeFor(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, bool menu, int dpi) {
  static const auto adjustForDpi = user32Function<AdjustForDpiFn>("AdjustWindowRectExForDpi");
  RECT rect{0, 0, clientWidth, clientHeight};
  if (adjustForDpi != nullptr) {
    adjustForDpi(&rect, style, menu ? TRUE : FALSE, exStyle, static_cast<UINT>(dpi));
  } else {
    AdjustWindowRectEx(&rect, style, menu ? TRUE : FALSE, exStyle);
  }
  // The adjusted rectangle grows outwards past the client area, so its width and height are the
  // outer size; for example a 300-wide client with 8-pixel borders gives left -8 and right 308, a
  // width of 316.
  return {rect.right - rect.left, rect.bottom - rect.top};
}

HFONT createMessageFont(int dpi) {
  static const auto parametersForDpi = user32Function<ParametersForDpiFn>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (parametersForDpi != nullptr &&
      parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi)) != 0) {
    return CreateFontIndirectW(&metrics.lfMessageFont);
  }
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) != 0) {
    // The system's figures are at the screen's resolution.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, screenDpi());
    return CreateFontIndirectW(&metrics.lfMessageFont);
  }
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace ui::win32
