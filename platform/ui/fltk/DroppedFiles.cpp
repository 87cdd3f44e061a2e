/*
 * Splits a drop's text into lines, drops a trailing CR from each, and keeps each line that is an
 * absolute path or a file URI naming no host or localhost. A URI's path is percent-decoded, and a
 * NUL byte drops the line.
 */
#include "platform/ui/fltk/DroppedFiles.h"

#include <optional>

namespace ui::fltk {
namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kLocalHost = "localhost";

// -1 marks a character that is not a hex digit.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path of a URI's %XX escapes decoded; nullopt for a broken escape or a NUL byte.
std::optional<std::string> percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Fewer than two characters after '%': "/a%4" is rejected, while "/a%20b" decodes to "/a b".
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    // A NUL byte, literal or decoded from %00, rejects the whole path.
    if (c == '\0') return std::nullopt;
    out += c;
  }
  return out;
}

std::optional<std::string> hostPathOfLine(std::string_view line) {
  // Blank lines and "#" comment lines give no path.
  if (line.empty() || line.front() == '#') return std::nullopt;
  if (line.front() == '/') {
    if (line.find('\0') != std::string_view::npos) return std::nullopt;
    return std::string(line);
  }
  if (line.substr(0, kFileScheme.size()) != kFileScheme) return std::nullopt;
  std::string_view rest = line.substr(kFileScheme.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != kLocalHost) return std::nullopt;
  return percentDecoded(rest.substr(slash));
}

}  // namespace

std::vector<std::string> hostPathsOfDrop(std::string_view text) {
  std::vector<std::string> paths;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line with no newline still counts.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (std::optional<std::string> path = hostPathOfLine(line)) paths.push_back(std::move(*path));
  }
  return paths;
}

}  // namespace ui::fltk
