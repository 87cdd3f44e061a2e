#pragma once
// Host paths as the platform layer handles them inside: UTF-8 text in the host system's own
// form. On Linux that is a "/"-separated path; on Windows a full Windows path ("C:\Users\x"),
// which the Win32 calls take as UTF-16 (with "\\?\" in front once it passes MAX_PATH). Used
// only within platform/ and by the outside programs (through HostFile.h); everything else
// speaks Windows paths in code page 1252.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The process's current folder; empty when the system cannot tell it.
std::string currentHostFolder();

// An absolute path without empty or "." components and with ".." taken away by name (never
// above the root), without a trailing separator except for the root itself. A relative path is
// taken from the current folder; empty when that cannot be told.
std::string tidyHostPath(std::string_view path);

// folder + separator + name, with exactly one separator between them ("/" + "a" gives "/a").
std::string appendHostName(std::string_view folder, std::string_view name);

// Whether the character separates the names of a host path ("/"; on Windows "\" and "/").
bool isHostSeparator(char c);

// The folder part of a host path (up to its last separator; the root stays the root), and the
// last name.
std::string hostFolderOf(std::string_view path);
std::string hostLastName(std::string_view path);

// The path with every link on its way resolved; empty when it cannot be (absent, or the system
// cannot tell).
std::string realHostPath(const std::string& path);
// The same for a file already open (a HostFile.h descriptor): where the opened file really is,
// whatever links its path went through (on Windows GetFinalPathNameByHandleW, so junctions and
// other reparse points count too). Empty when the system cannot tell.
std::string realHostPathOfOpen(int fd);

// Whether the host folder (absolute, tidy) starts the path and ends where a name of it ends;
// on Windows without regard to letter case, as the file system compares names.
bool hostPathLeads(std::string_view folder, std::string_view path);

// The last step of resolving a Windows path: `folder` is the drive's host folder, `names` the
// path's names after it (UTF-8) and `ansiNames` the same in code page 1252. Gives the host path
// of the existing file or folder, each name found as Windows finds it (the exact name, else the
// one entry equal ignoring case); with lastMayBeAbsent a last name that matches nothing is
// taken as given. nullopt when a name does not resolve or is ambiguous.
std::optional<std::string> locateOnHost(const std::string& folder, const std::vector<std::string>& names,
                                        const std::vector<std::string>& ansiNames, bool lastMayBeAbsent);

}  // namespace platform
