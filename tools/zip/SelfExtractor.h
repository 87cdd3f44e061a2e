#pragma once
// A self-extracting archive is the self-extractor program with a zip archive appended. The
// program finds its archive wherever it lies, but other zip readers take the offsets in the
// central directory as they stand, and those still count from the archive's own start. This
// moves them past the program, so every zip reader takes the file as it is, and gives the
// archive a comment saying what it is (file type sniffers then see the program first).
#include <string>

namespace tools::zip {

// Adjusts the archive at the end of the file open for reading and writing. Returns an empty
// text when the offsets are right (adjusted now, or already), else why nothing was changed:
// no archive at the end, a damaged directory, or an offset that would no longer fit its field.
std::string adjustSelfExtractorOffsets(int fd);

}  // namespace tools::zip
