#include "tools/common/Console.h"

#include <optional>

#include "platform/Cp1252.h"
#include "platform/HostFile.h"

namespace tools {

std::string consoleText(std::string_view ansi) {
  if (std::optional<std::string> whole = platform::ansiToUtf8(ansi)) return std::move(*whole);
  std::string result;
  for (char c : ansi) {
    const std::optional<std::string> one = platform::ansiToUtf8(std::string_view(&c, 1));
    result += one ? *one : "?";
  }
  return result;
}

bool writeAll(int fd, std::string_view bytes) { return platform::writeAllHost(fd, bytes); }

}  // namespace tools
