#pragma once
// The names of the folders that Windows paths are resolved in, kept between look-ups. On Linux
// a name of a Windows path that is not on the disk in exactly its spelling is looked for
// ignoring letter case, and that means reading its whole folder; so each folder is read once
// and its names kept for as long as the folder is seen unchanged (platform/posix/FolderNames.h
// says when a reading is trusted and when it is read again). On Windows the system finds a
// name ignoring case by itself and nothing is kept.
#include <cstdint>

namespace platform {

// Forgets the names of every folder: the next look-up reads the disk afresh, and the memory
// goes. The window calls it whenever the program waits for the user (a message box, a file
// dialog, a modal form) and when it comes back from the main window's wait (a menu pick, a
// timer's tick), since anything may change on the disk meanwhile; a run's lists end with such
// a wait, so no folder's names outlive the run that read them.
void forgetFolderNames();

// How many times a folder has been read for its names since the program started (on Windows
// always 0). For tests and benchmarks: the count shows that a folder is read once and not once
// per name looked for.
std::uint64_t folderNameReadings();

}  // namespace platform
