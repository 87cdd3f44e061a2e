// On Windows the system finds a name ignoring letter case by itself (see WinPath.h): no
// folder's names are read for it, so none are kept, and there is nothing to forget.
#include "platform/FolderNames.h"

namespace platform {

void forgetFolderNames() {}

std::uint64_t folderNameReadings() { return 0; }

}  // namespace platform
