// corvane [--console] [DATABASE]
// corvane --help | --version
//
// Starts the main window on the window system (on Linux when a display is present), else (or
// with --console) on the terminal. A database named on the command line, as a Windows path or a
// host path, starts a run on it right after start-up, as if picked with File > Open.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/Packer.h"
#include "app/options/Optionscrn.h"
#include "platform/Console.h"
#include "platform/Cp1252.h"
#include "platform/Installed.h"
#include "platform/WinPath.h"
#include "platform/vcl/Forms.h"
#if HAVE_CORVANE_UI_CONSOLE
#include "platform/ui/console/ConsoleBackend.h"
#endif
#if HAVE_CORVANE_UI_FLTK
#include "platform/ui/fltk/FltkBackend.h"
#endif
#if HAVE_CORVANE_UI_WIN32
#include "platform/ui/win32/Win32Backend.h"
#endif

namespace {

constexpr char kUsage[] = "usage: corvane [--console] [DATABASE]\n       corvane --help | --version\n";

constexpr char kHelpStart[] =
    "\n"
    "Lists the photos and scans a PAF 5 family database (.paf) or a GEDCOM file (.ged)\n"
    "refers to, repairs its links to them, and packs it with its media into one zip\n"
    "(a GEDZIP for GEDCOM 7) or self-extracting archive beside it.\n"
    "\n";
constexpr char kHelpOptions[] =
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// A database argument: a Windows path ("C:\\Family\\tree.paf") as typed, or a host path, which
// goes through the drive map.
std::optional<std::string> windowsPathOfArgument(const std::string& argument) {
  if (argument.size() >= 2 && argument[1] == ':') return platform::utf8ToAnsi(argument);
  return platform::toWindowsPath(argument);
}

std::unique_ptr<vcl::Backend> chooseBackend(bool console) {
#if HAVE_CORVANE_UI_WIN32
  if (!console) return ui::makeWin32Backend();
#elif HAVE_CORVANE_UI_FLTK
  if (!console && ui::fltkDisplayAvailable()) return ui::makeFltkBackend();
#else
  (void)console;
#endif
#if HAVE_CORVANE_UI_CONSOLE
  return ui::makeConsoleBackend();
#else
  return nullptr;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // A program of the window system starts without standard streams when it is run from a
  // console window without redirection: it speaks on that console then (--console, --help).
  platform::useParentConsoleWhereStreamsAreMissing();
  bool console = false;
  std::optional<std::string> database;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      for (const char* part : {kHelpStart, platform::kHelpArguments, kHelpOptions, platform::kHelpEnd}) std::fputs(part, stdout);
      return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs("corvane " CORVANE_VERSION "\n", stdout);
      return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
    }
    if (std::strcmp(argv[i], "--console") == 0) {
      console = true;
    } else if (argv[i][0] == '-' || database) {
      return usage();
    } else {
      database = windowsPathOfArgument(argv[i]);
      if (!database) {
        std::fprintf(stderr, "corvane: %s cannot be named as a Windows path\n", argv[i]);
        return 2;
      }
    }
  }

  std::unique_ptr<vcl::Backend> backend = chooseBackend(console);
  if (backend == nullptr) {
    std::fputs("corvane: no user interface was built into this program\n", stderr);
    return 1;
  }
  vcl::setBackend(backend.get());

  vcl::TApplication application;
  int status = 0;
  try {
    application.initialize();
    TForm1* window = nullptr;
    TOptionForm* options = nullptr;
    application.createForm(window);
    application.createForm(options);
    window->optionsDialog = options;
    window->show();
    if (database) window->packDatabase(*database);
    if (!application.terminated()) application.run();
    // A run that ended where the program used to end leaves its status for the program's end.
    status = window->run().exitStatus();
  } catch (const vcl::Exception& error) {
    application.showException(error);
  }
  vcl::setBackend(nullptr);
  return status;
}
