#pragma once
// What a FILE payload points at: a web link, or a local file named as a Windows path in code
// page 1252 (the system's own paths). GEDCOM 5.x writes paths as the exporting program knew
// them; GEDCOM 7 writes URLs: a relative reference with percent-escapes, or a file: URL.
#include <optional>
#include <string>
#include <string_view>

#include "gedcom/Document.h"

namespace gedcom {

// Sets kind, windowsPath, relative, namesFolder and cannotBeNamed of `link` from its payload
// and form. `decodedFaithfully` is false when the payload's bytes had no faithful reading.
void classifyLink(Version version, bool decodedFaithfully, MediaLink& link);

// Percent-escapes decoded ("%C3%AB" -> the bytes C3 AB); a "%" not followed by two hex digits
// stays as it is.
std::string percentDecoded(std::string_view text);

// The URL scheme of a payload ("http", "file"), lower case, or empty when it has none. A single
// letter before ":" is a drive, not a scheme.
std::string schemeOf(std::string_view payload);

}  // namespace gedcom
