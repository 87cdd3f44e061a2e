#pragma once
// The self-extractor's one window, for a double click: what the archive holds, the folder to
// unpack into (Browse to pick another), Unpack and Cancel, a progress bar while it works, and
// at the end how many files went where, with a button that opens that folder.
#include "tools/sfx/Unpacker.h"

namespace tools::sfx {

// Shows the window until the user closes it; the program's exit status.
int runWindow(HINSTANCE instance, const Unpacker& unpacker);

}  // namespace tools::sfx
