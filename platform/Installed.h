#pragma once
// What the user finds where Corvane is installed, and how its command line names a database:
// the texts that point the user at them differ between the systems.
namespace platform {

#ifdef _WIN32
// Windows' installer puts the README beside corvane.exe as Windows text.
inline constexpr char kInstalledReadme[] = "README.txt";
// `corvane --help`: the arguments, then where more help is.
inline constexpr char kHelpArguments[] =
    "  DATABASE   the database to start with (C:\\Family\\tree.paf); without it, choose one\n"
    "             with File > Open\n"
    "  --console  work in this console instead of a window\n";
inline constexpr char kHelpEnd[] = "See README.txt beside corvane.exe.\n";
#else
inline constexpr char kInstalledReadme[] = "README.md";
inline constexpr char kHelpArguments[] =
    "  DATABASE   the database to start with: a Windows path (C:\\Family\\tree.paf) or a\n"
    "             path on this computer; without it, choose one with File > Open\n"
    "  --console  work in this terminal instead of a window (also without a display)\n";
inline constexpr char kHelpEnd[] =
    "\n"
    "Windows paths are found through the drive letters of the Wine prefix in $WINEPREFIX\n"
    "(else ~/.wine); drive Z: is this computer's root folder when no drive holds it.\n"
    "See corvane(1).\n";
#endif

}  // namespace platform
