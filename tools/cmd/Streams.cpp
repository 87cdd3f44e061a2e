/*
 * Stream writes one line per call: to a file as ANSI with every "\n" made CRLF, to the console
 * through consoleText ending in "\n". LineStreams closes its redirection files when it is
 * destroyed.
 */
#include "tools/cmd/Streams.h"

#include <string>

#include "platform/HostFile.h"
#include "tools/common/Console.h"

namespace tools::cmd {

void Stream::line(std::string_view ansi) const {
  std::string bytes;
  if (toFile_) {
    for (char c : ansi) {
      if (c == '\n') bytes += '\r';
      bytes += c;
    }
    bytes += "\r\n";
  } else {
    bytes = consoleText(ansi) + "\n";
  }
  writeAll(fd_, bytes);
}

LineStreams::LineStreams() : output(kStandardOutput, false), errors(kStandardError, false) {}

LineStreams::~LineStreams() {
  for (int fd : opened) platform::closeHost(fd);
}

}  // namespace tools::cmd
