#pragma once
// The two parts of a Windows path (code page 1252) around its last separator, "\", "/" or a
// drive's ":": the folder and the file name. Letter case is kept: two names match only when
// they are equal byte for byte. Every split of a path into folder and name asks here.
#include <string_view>

#include "text/Str.h"

// Up to and including the last separator; the empty text when the path has none.
std::string_view folderPart(std::string_view path);

// The part after the last separator; the whole path when it has none; the empty text when it
// ends with one. A view into the path's own bytes.
std::string_view fileNamePart(std::string_view path);

// The same name as a value, as the link repair and the missing-file search compare names.
Str fileNameOf(const Str& path);
