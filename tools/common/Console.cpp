/*
 * Passes console text conversion, with "?" for undefined bytes, and complete writes on to the
 * platform layer.
 */
#include "tools/common/Console.h"

#include "platform/Cp1252.h"
#include "platform/HostFile.h"

namespace tools {

std::string consoleText(std::string_view ansi) { return platform::ansiToUtf8Lenient(ansi, "?"); }

bool writeAll(int fd, std::string_view bytes) { return platform::writeAllHost(fd, bytes); }

}  // namespace tools
