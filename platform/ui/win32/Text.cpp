/*
 * Converts the model's code page 1252 texts to and from the wide API's 16-bit units and builds the
 * API's forms of file dialog filters, default extensions, shortcut names and EDIT control text;
 * each function stands alone, with wideOf as the shared narrow-to-wide step.
 */
#include "platform/ui/win32/Text.h"

#include "platform/Cp1252.h"

namespace ui::win32 {

// The API's wide characters are 16-bit units on Windows, as the code page's own texts are.
std::wstring wideOf(std::string_view ansi) {
  const std::u16string wide = platform::ansiToWideText(ansi);
  return std::wstring(wide.begin(), wide.end());
}

std::optional<std::string> ansiOf(std::wstring_view wide) {
  return platform::wideToAnsiText(std::u16string(wide.begin(), wide.end()));
}

std::wstring dialogFilterOf(std::string_view filter) {
  std::wstring result;
  // Trace "Text|*.txt|All|": the first pass takes "Text" and "*.txt"; the second finds "All" with
  // an empty pattern and skips it, giving "Text\0*.txt\0\0".
  while (!filter.empty()) {
    const std::size_t bar = filter.find('|');
    if (bar == std::string_view::npos) break;  // a description without its pattern
    const std::string_view description = filter.substr(0, bar);
    filter.remove_prefix(bar + 1);
    const std::size_t next = filter.find('|');
    const std::string_view pattern = filter.substr(0, next);
    // Without a further bar the rest is used up, which ends the loop.
    filter = next == std::string_view::npos ? std::string_view() : filter.substr(next + 1);
    if (pattern.empty()) continue;
    result += wideOf(description);
    result.push_back(L'\0');
    result += wideOf(pattern);
    result.push_back(L'\0');
  }
  if (!result.empty()) result.push_back(L'\0');
  return result;
}

std::wstring defaultExtensionOf(std::string_view defaultExt) {
  // "*.txt" gives "txt"; "*" has no dot and keeps its wildcard, so it gives nothing.
  const std::size_t dot = defaultExt.find_last_of('.');
  if (dot != std::string_view::npos) defaultExt.remove_prefix(dot + 1);
  if (defaultExt.find_first_of("*?") != std::string_view::npos) return {};
  return wideOf(defaultExt);
}

std::wstring shortcutText(vcl::TShortCut shortCut) {
  const unsigned key = shortCut & vcl::scKeyMask;
  std::wstring name;
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    name = std::wstring(1, static_cast<wchar_t>(key));
  } else if (key >= vcl::VK_F1 && key <= vcl::VK_F12) {
    name = L"F" + std::to_wstring(key - vcl::VK_F1 + 1);
  } else {
    // Any other key (arrows, Delete...) gets no text, so the menu shows no shortcut.
    return {};
  }
  std::wstring text;
  if ((shortCut & vcl::scCtrl) != 0) text += L"Ctrl+";
  if ((shortCut & vcl::scShift) != 0) text += L"Shift+";
  if ((shortCut & vcl::scAlt) != 0) text += L"Alt+";
  return text + name;
}

std::wstring editTextOf(std::string_view text) {
  std::wstring result;
  result.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A CR LF pair gives one CR LF; a lone CR or lone LF also becomes CR LF, so "a\r\nb\nc" gives
    // "a\r\nb\r\nc".
    if (c == '\r') {
      result += L"\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      result += L"\r\n";
    } else {
      // The cast keeps bytes above 127 positive before they are looked up in the code page.
      result.push_back(static_cast<wchar_t>(platform::ansiToWide(static_cast<unsigned char>(c))));
    }
  }
  return result;
}

}  // namespace ui::win32
