/*
 * Converts the model's ANSI text to UTF-8 for FLTK, shown as U+FFFD where it cannot be decoded,
 * and back again.
 */
#include "platform/ui/fltk/DisplayText.h"

#include "platform/Cp1252.h"

namespace ui::fltk {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

}  // namespace

std::string toDisplay(std::string_view ansi) { return platform::ansiToUtf8Lenient(ansi, kReplacement); }

std::string toLabel(std::string_view ansi) {
  std::string out;
  for (char c : toDisplay(ansi)) {
    out += c;
    // FLTK reads '@' in labels as a symbol prefix; "@@" shows one '@'.
    if (c == '@') out += '@';
  }
  return out;
}

std::optional<std::string> fromDisplay(std::string_view utf8) { return platform::utf8ToAnsi(utf8); }

}  // namespace ui::fltk
