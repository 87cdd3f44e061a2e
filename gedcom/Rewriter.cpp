/*
 * Turns new local paths into FILE payloads and splices them into the bytes the Document was read
 * from. payloadNaming converts a code page 1252 Windows path into a payload: relative to the
 * .ged's folder when both are on one drive, otherwise absolute; GEDCOM 7 gets a percent-escaped
 * URL, 5.x a path joined with the file's own separator. rewritePayloads escapes "@", splits a 5.x
 * payload over CONC lines, encodes it in the file's character set and replaces each link's byte
 * range, copying every other byte unchanged. repointLinks runs the first for each change and hands
 * the results to the second, so the Document must come from reading these same bytes.
 */
#include "gedcom/Rewriter.h"

#include <algorithm>

#include "gedcom/Unicode.h"
#include "platform/Cp1252.h"

namespace gedcom {

namespace {

// GEDCOM 5.x limits a line to 255 characters; a payload is split over CONC lines beyond this
// many UTF-8 bytes, which leaves room for the level, the tag and the line end in every set.
constexpr std::size_t kLongestPayload = 200;

// Splits on either slash and drops empty parts and ".": "C:\a\.\b\" gives "C:", "a", "b". A ".."
// is kept.
std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> out;
  std::string part;
  for (const char c : path) {
    if (c == '\\' || c == '/') {
      if (!part.empty() && part != ".") out.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty() && part != ".") out.push_back(part);
  return out;
}

bool hasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Every byte outside the unreserved set becomes an upper-case %XX, so "é" (UTF-8 C3 A9) gives
// "%C3%A9" and a blank gives "%20".
std::string percentEscaped(std::string_view utf8Component) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : utf8Component) {
    const auto byte = static_cast<unsigned char>(c);
    if (isUnreserved(byte)) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

// Escaping works per component, so the separators between components stay literal.
std::string joined(const std::vector<std::string>& parts, std::size_t from, char separator, bool escape) {
  std::string out;
  for (std::size_t i = from; i < parts.size(); ++i) {
    if (i > from) out += separator;
    out += escape ? percentEscaped(parts[i]) : parts[i];
  }
  return out;
}

// Where a long payload may be split: between two characters, neither a blank (readers trim
// them at a CONC), the second not a combining mark (ANSEL puts marks before their letter).
bool canSplitBefore(std::string_view text, std::size_t at) {
  if (at == 0 || at >= text.size()) return false;
  // A UTF-8 continuation byte: splitting here would cut a character in two.
  if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) return false;
  if (text[at] == ' ' || text[at - 1] == ' ') return false;
  std::size_t probe = at;
  bool ok = true;
  // Decodes the character that starts at `at`; a combining mark from either block may not begin a
  // CONC line.
  const char32_t next = nextUtf8(text, probe, ok);
  return !((next >= 0x0300 && next <= 0x036F) || (next >= 0xFE20 && next <= 0xFE2F));
}

// Pieces of at most 200 bytes. The search runs back from 200 toward 101; 450 bytes of text with
// good places everywhere give 200, 200 and 50.
std::vector<std::string_view> splitForLines(std::string_view text) {
  std::vector<std::string_view> parts;
  while (text.size() > kLongestPayload) {
    std::size_t at = kLongestPayload;
    while (at > kLongestPayload / 2 && !canSplitBefore(text, at)) --at;
    // The search reached 100 without a good place, so it backs up from 200 over continuation bytes
    // only.
    if (at == kLongestPayload / 2) {  // no good place: any character boundary
      at = kLongestPayload;
      while (at > 1 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    }
    parts.push_back(text.substr(0, at));
    text.remove_prefix(at);
  }
  parts.push_back(text);
  return parts;
}

// ASCII text in the file's code units.
std::string asciiUnits(Charset charset, std::string_view ascii) {
  // In a one-byte set, ASCII is the same bytes; wider sets encode each character into two.
  if (unitWidth(charset) == 1) return std::string(ascii);
  return *encodePayload(charset, ascii);
}

// The line end the FILE line (with its continuations) has in the file, in code units.
std::string lineEndAfter(std::span<const std::uint8_t> file, const Document& document, std::uint64_t at) {
  // `at` is a byte offset. Past the file's end, unit gives 0x110000, which is neither CR nor LF,
  // so the default CR LF is used.
  const int w = unitWidth(document.charset);
  const auto unit = [&](std::uint64_t i) -> std::uint32_t {
    if (i + static_cast<std::uint64_t>(w) > file.size()) return 0x110000;
    if (w == 1) return file[i];
    return document.charset == Charset::kUtf16Be ? (std::uint32_t{file[i]} << 8 | file[i + 1])
                                                 : (std::uint32_t{file[i + 1]} << 8 | file[i]);
  };
  std::string ascii;
  if (unit(at) == '\r') {
    ascii = unit(at + static_cast<std::uint64_t>(w)) == '\n' ? "\r\n" : "\r";
  } else if (unit(at) == '\n') {
    ascii = "\n";
  } else {
    ascii = "\r\n";
  }
  return asciiUnits(document.charset, ascii);
}

}  // namespace

// On failure returns an empty string and sets `reason`.
std::string payloadNaming(const Document& document, std::string_view windowsPath, std::string_view gedFolder,
                          std::string& reason) {
  const std::vector<std::string> target = components(windowsPath);
  const std::vector<std::string> folder = components(gedFolder);
  if (target.empty()) {
    reason = "the new path is empty";
    return {};
  }
  // A UNC path, starting with two slashes of either kind.
  const bool network = windowsPath.substr(0, 2) == "\\\\" || windowsPath.substr(0, 2) == "//";
  std::vector<std::string> parts;
  bool absolute = false;
  if (!hasDrive(windowsPath) && !network && !windowsPath.empty() && windowsPath[0] != '\\' && windowsPath[0] != '/') {
    parts = target;  // already relative to the .ged's folder
  } else if (hasDrive(windowsPath) && !folder.empty() && platform::ansiEqualsIgnoreCase(folder[0], target[0])) {
    std::size_t common = 0;
    while (common < folder.size() && common < target.size() - 1 &&
           platform::ansiEqualsIgnoreCase(folder[common], target[common])) {
      ++common;
    }
    parts.assign(folder.size() - common, "..");
    parts.insert(parts.end(), target.begin() + static_cast<std::ptrdiff_t>(common), target.end());
  } else {
    parts = target;
    absolute = true;
  }
  std::vector<std::string> utf8Parts;
  for (const std::string& part : parts) {
    // A component with a byte that code page 1252 leaves undefined stops the conversion.
    auto utf8 = platform::ansiToUtf8(part);
    if (!utf8) {
      reason = "the new path holds a byte that code page 1252 does not define";
      return {};
    }
    utf8Parts.push_back(std::move(*utf8));
  }
  if (document.version == Version::k7) {
    if (!absolute) return joined(utf8Parts, 0, '/', true);
    if (network) {
      reason = "a GEDCOM 7 file cannot name a file on a network share as a local file";
      return {};
    }
    if (!hasDrive(windowsPath)) {
      reason = "the new path has no drive";
      return {};
    }
    return "file:///" + utf8Parts[0] + "/" + joined(utf8Parts, 1, '/', true);
  }
  // The separator was chosen on reading from the slashes in the file's local paths. An absolute
  // path gets two separators for a share, none before a drive and one when it is root-relative.
  const char separator = document.separator;
  std::string path;
  if (absolute) path = network ? std::string(2, separator) : (hasDrive(windowsPath) ? "" : std::string(1, separator));
  path += joined(utf8Parts, 0, separator, false);
  return path;
}

// All or nothing: any refusal clears the bytes and names the link and the reason.
Rewrite rewritePayloads(std::span<const std::uint8_t> file, const Document& document,
                        std::span<const NewPayload> changes) {
  Rewrite out;
  const auto refuse = [&](RewriteResult result, std::uint32_t link, std::string reason) {
    out.result = result;
    out.link = link;
    out.reason = std::move(reason);
    out.bytes.clear();
    return out;
  };
  // The stored ranges are byte offsets into the file as read; a different size means they cannot
  // be trusted.
  if (file.size() != document.fileSize) {
    return refuse(RewriteResult::kNotTheReadFile, 0, "the file changed since it was read");
  }
  struct Edit {
    std::uint64_t begin, end;
    std::string bytes;
  };
  std::vector<Edit> edits;
  edits.reserve(changes.size());
  const int w = unitWidth(document.charset);
  for (const NewPayload& change : changes) {
    if (change.link >= document.links.size()) return refuse(RewriteResult::kNoSuchLink, change.link, "no such link");
    const MediaLink& link = document.links[change.link];
    if (link.kind == LinkKind::kWeb) {
      return refuse(RewriteResult::kWebLink, change.link, "a web link is never re-pointed");
    }
    // Set on reading only when the link's lines are contiguous, the payload decoded losslessly and
    // the character set is known.
    if (!link.rewritable) {
      return refuse(RewriteResult::kNotRewritable, change.link,
                    document.charsetKnown ? "the link's FILE line cannot be rewritten without changing other lines"
                                          : "the file's character set (" + document.charsetText + ") is not one Corvane writes");
    }
    std::string text = change.payload;
    if (text.find_first_of("\r\n") != std::string::npos || text.empty()) {
      return refuse(RewriteResult::kCannotName, change.link, "the new path is empty or holds a line break");
    }
    // Mirrors payloadOf: GEDCOM 7 escapes only a leading "@", 5.x doubles every "@".
    if (document.version == Version::k7) {
      if (text[0] == '@') text.insert(0, "@");
    } else {
      std::string doubled;
      for (const char c : text) doubled += c == '@' ? std::string("@@") : std::string(1, c);
      text = std::move(doubled);
    }
    const std::vector<std::string_view> parts =
        document.version == Version::k7 ? std::vector<std::string_view>{text} : splitForLines(text);
    // A FILE line read with no delimiter after its tag needs a blank before the new payload.
    std::string bytes = link.hasDelimiter ? std::string() : asciiUnits(document.charset, " ");
    // The range ends at the last continuation's payload, so the old CONC/CONT lines are replaced
    // too; new CONC lines reuse the line end found right after that range.
    const std::string lineEnd = parts.size() > 1 ? lineEndAfter(file, document, link.range.end) : std::string();
    // One level below the FILE line: level 1 gives "2 CONC ".
    const std::string conc = asciiUnits(document.charset, std::to_string(link.level + 1) + " CONC ");
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const auto encoded = encodePayload(document.charset, parts[i]);
      if (!encoded) {
        return refuse(RewriteResult::kCannotEncode, change.link,
                      std::string("the file's character set (") + charsetName(document.charset) +
                          ") cannot hold every character of the new path");
      }
      if (i > 0) bytes += lineEnd + conc;
      bytes += *encoded;
    }
    // Checked in bytes; a range that does not start on a code unit boundary also means another
    // file.
    if (link.range.end > file.size() || link.range.begin > link.range.end || link.range.begin % static_cast<unsigned>(w) != 0) {
      return refuse(RewriteResult::kNotTheReadFile, change.link, "the file changed since it was read");
    }
    edits.push_back({link.range.begin, link.range.end, std::move(bytes)});
  }
  // Once sorted, an edit that overlaps the one before it or starts at the same byte means one link
  // was asked for twice.
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
  for (std::size_t i = 1; i < edits.size(); ++i) {
    if (edits[i].begin < edits[i - 1].end || edits[i].begin == edits[i - 1].begin) {
      return refuse(RewriteResult::kNoSuchLink, 0, "one link re-pointed twice in one rewrite");
    }
  }
  std::uint64_t grows = 0;
  // Whole file plus every new byte: an upper bound, as each replaced range is dropped.
  for (const Edit& edit : edits) grows += edit.bytes.size();
  out.bytes.reserve(file.size() + grows);
  std::uint64_t at = 0;
  // `at` is where the last replaced range ended; the bytes up to the next edit are copied as they
  // are.
  for (const Edit& edit : edits) {
    out.bytes.insert(out.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
                     file.begin() + static_cast<std::ptrdiff_t>(edit.begin));
    out.bytes.insert(out.bytes.end(), edit.bytes.begin(), edit.bytes.end());
    at = edit.end;
  }
  out.bytes.insert(out.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
  return out;
}

// The first path that cannot be named stops the whole rewrite with its reason and no bytes; the
// rest are rewritten together, so any refusal in rewritePayloads stops all of them.
Rewrite repointLinks(std::span<const std::uint8_t> file, const Document& document, std::span<const Repoint> changes,
                     std::string_view gedFolder) {
  std::vector<NewPayload> payloads;
  payloads.reserve(changes.size());
  for (const Repoint& change : changes) {
    std::string reason;
    std::string payload = payloadNaming(document, change.windowsPath, gedFolder, reason);
    if (payload.empty()) {
      Rewrite out;
      out.result = RewriteResult::kCannotName;
      out.link = change.link;
      out.reason = reason;
      return out;
    }
    payloads.push_back({change.link, std::move(payload)});
  }
  return rewritePayloads(file, document, payloads);
}

}  // namespace gedcom
