/*
 * Terminal checks and signal setup; the UTF-8 and console hooks do nothing here.
 */
#include "platform/Console.h"

#include <unistd.h>

#include <csignal>

namespace platform {

bool standardInputIsTerminal() { return isatty(STDIN_FILENO) != 0; }

bool standardOutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

void useUtf8StandardStreams() {}

// Then a write to a closed pipe fails instead of ending the process.
void keepRunningWithoutReader() { std::signal(SIGPIPE, SIG_IGN); }

void keepRunningPastFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

void useParentConsoleWhereStreamsAreMissing() {}

}  // namespace platform
