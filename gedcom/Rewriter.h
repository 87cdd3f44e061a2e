#pragma once
// Re-pointing media links: the new bytes of a GEDCOM file in which only the payloads of the
// chosen FILE lines differ. Every other byte stays as it was: line ends, the byte-order mark,
// the header, CONC splits of other lines. A payload that ran over CONC/CONT lines is replaced
// with its continuation lines; a GEDCOM 5.x payload longer than a line may hold is split over
// CONC lines again, with the line end the FILE line has. One pass, linear in the file's size.
// Writing the bytes to disk is the caller's work.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/Document.h"

namespace gedcom {

enum class RewriteResult {
  kRewritten,
  kNotTheReadFile,     // the bytes are not those the document was read from (size differs)
  kNoSuchLink,         // a link index out of range, or one link twice
  kWebLink,            // web links are never re-pointed
  kNotRewritable,      // CONC/CONT lines mixed with other lines, undecodable bytes, unknown set
  kCannotEncode,       // the file's character set cannot hold the new path
  kCannotName,         // the new path has no form in this file (a network path in GEDCOM 7)
};

struct Rewrite {
  RewriteResult result = RewriteResult::kRewritten;
  std::uint32_t link = 0;  // the link refused, when result is not kRewritten
  std::string reason;      // for the user, in English, when refused
  std::vector<std::uint8_t> bytes;
};

// A new FILE payload, in UTF-8 as it would be read back (before "@@" and the character set).
struct NewPayload {
  std::uint32_t link;
  std::string payload;
};

// A link re-pointed at a file: a Windows path in code page 1252, absolute or relative to the
// .ged's folder.
struct Repoint {
  std::uint32_t link;
  std::string windowsPath;
};

// The payload naming `windowsPath` for `document`: GEDCOM 5.x a path relative to `gedFolder`
// (the .ged's folder, a Windows path) with the separator the file uses, absolute when on another
// drive; GEDCOM 7 a relative URL with "/" and percent-escapes ("file:///d:/x.jpg" on another
// drive). Empty with `reason` set when it has none.
std::string payloadNaming(const Document& document, std::string_view windowsPath, std::string_view gedFolder,
                          std::string& reason);

// The file with each link's payload replaced. All or nothing: the first refusal gives no bytes.
Rewrite rewritePayloads(std::span<const std::uint8_t> file, const Document& document,
                        std::span<const NewPayload> changes);

// The file with each link re-pointed (payloadNaming, then rewritePayloads).
Rewrite repointLinks(std::span<const std::uint8_t> file, const Document& document, std::span<const Repoint> changes,
                     std::string_view gedFolder);

}  // namespace gedcom
