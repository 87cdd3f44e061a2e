// The console backend over the process's own standard input and output.
#include <iostream>

#include "platform/Console.h"
#include "platform/ui/console/ConsoleBackend.h"

namespace ui {

std::unique_ptr<vcl::Backend> makeConsoleBackend() {
  platform::useUtf8StandardStreams();
  ConsoleOptions options;
  // A terminal shows what the user types; a pipe does not, so the transcript repeats it.
  options.echoAnswers = !platform::standardInputIsTerminal();
  // Progress that overwrites itself suits a person at a terminal, not a file or a script.
  options.liveProgress = platform::standardOutputIsTerminal();
  return makeConsoleBackend(std::cin, std::cout, options);
}

}  // namespace ui
