#pragma once
// What Corvane knows of a GEDCOM file after reading it: its version and character set, its
// media links (every FILE line under an OBJE record or an inline OBJE), the media objects they
// belong to, and the records that use each object, described for the user. Byte ranges point
// into the bytes the file was read from; a rewrite needs those same bytes (gedcom/Rewriter.h).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gedcom/Charset.h"

namespace gedcom {

enum class Version {
  k55,   // 5.5 and older: inline OBJE with FORM beside FILE
  k551,  // 5.5.1 and 5.5.5
  k7,    // 7.0 and later: FILE is a URL
};

enum class ReadResult {
  kRead,
  kNotGedcom,  // the first line is not "0 HEAD"
};

// Bytes [begin, end) of the file.
struct ByteRange {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

enum class LinkKind {
  kLocal,  // a file on this machine: a path, a GEDCOM 7 relative URL or a local file: URL
  kWeb,    // http:, https:, ftp:, mailto:, any other scheme, FORM URL, file://host/...: never
           // searched, repaired or packed
};

struct MediaLink {
  std::uint32_t object = 0;  // index into Document::objects
  std::string payload;       // the FILE payload as written, in UTF-8 (CONC joined, CONT a "\n")
  // The payload's bytes in the file: from the first byte after "FILE " to the end of the last
  // CONC/CONT line's payload. Empty (begin == end) for an empty payload.
  ByteRange range;
  bool hasDelimiter = true;  // "FILE" is followed by a blank (false: "2 FILE" alone)
  // False when the payload cannot be rewritten without touching other lines: a CONC/CONT
  // that does not follow the FILE line or its previous continuation directly (a line of any
  // depth or an empty line between), bytes the character set does not define, a character set
  // Corvane does not know.
  bool rewritable = true;
  std::uint8_t level = 0;  // level of the FILE line
  std::string form;        // FORM under the FILE, else the OBJE's own FORM (GEDCOM 5.5)
  LinkKind kind = LinkKind::kLocal;
  // Local links: the path as a Windows path in code page 1252 (relative to the .ged's folder
  // unless it has a drive or starts with "\"), "/" made "\", percent-escapes of a URL decoded.
  // Empty when the link cannot be named (see cannotBeNamed).
  std::string windowsPath;
  bool relative = false;     // windowsPath is relative to the .ged's folder
  bool namesFolder = false;  // the payload ends in a separator: it names a folder, not a file
  // A local link whose path Corvane cannot name as a Windows path: a character code page 1252
  // cannot hold, a control character (a CONT line break), bytes the character set does not
  // define, an empty payload. Reported, never guessed.
  bool cannotBeNamed = false;
};

struct MediaObject {
  std::string xref;              // "O1" of "0 @O1@ OBJE"; empty for an inline OBJE
  bool isRecord = false;         // an OBJE record (else inline, held by its record)
  std::uint32_t firstUse = 0;    // its users: Document::uses[firstUse, firstUse + useCount)
  std::uint32_t useCount = 0;
};

enum class OwnerKind { kIndividual, kFamily, kSource, kOther };

// A record that uses a media object: points to it (n OBJE @O1@, _PHOTO @O1@, at any level) or
// holds it inline.
struct Owner {
  OwnerKind kind = OwnerKind::kOther;
  std::uint32_t record = 0;  // the record's place among the file's level-0 records
  std::string tag;   // the record's tag: "INDI", "FAM", "SOUR", "_EVENT", ...
  std::string xref;  // without the @ signs; may be empty
  // Individual: the first NAME, surname slashes removed ("Louis /Capet/" -> "Louis Capet").
  // Family: its spouses' names, "HUSBAND and WIFE" (one of them if only one is known).
  // Source: its title. Anything else, or when the record lacks these: "TAG @XREF@".
  std::string description;
};

// A record found by the key of its xref (xrefHash of its raw units).
struct RecordKey {
  std::uint64_t hash;
  std::uint32_t index;
};

struct Document {
  Version version = Version::k551;
  std::string versionText;  // HEAD.GEDC.VERS as written
  Charset charset = Charset::kUtf8;
  std::string charsetText;       // HEAD.CHAR as written
  bool charsetKnown = true;      // false: HEAD.CHAR names a set Corvane does not know (read as 1252)
  bool byteOrderMark = false;
  // The separator the file's local paths use: '/' when they use '/' and never '\'.
  char separator = '\\';
  std::uint64_t fileSize = 0;
  std::uint64_t records = 0;
  // Lines skipped or placed under their nearest possible parent: no level, no tag, a level
  // that jumps.
  std::uint64_t damagedLines = 0;
  bool cutShort = false;  // the last line has no line end (a file cut mid-line, or a last line)

  std::vector<MediaLink> links;     // in file order
  std::vector<MediaObject> objects;
  std::vector<std::uint32_t> uses;  // indices into ownerRecords (and owners), grouped per object
  std::vector<std::uint32_t> ownerRecords;  // each using record once: its place among the records
  std::vector<Owner> owners;  // the same records described; empty after a read with kLater

  // Kept by a read with Descriptions::kLater, for describedOwner: where each level-0 record
  // begins (in code units), and the individuals by the key of their xref (a table of them once
  // individualKeysInTable).
  std::vector<std::size_t> recordBegins;
  std::vector<RecordKey> individualKeys;
  bool individualKeysInTable = true;  // false until describedOwner first needs them
};

// When the users' descriptions are made: while reading, or only for the owners asked about
// (a listing asks only for the users of missing files, a small part of a large file's links).
enum class Descriptions { kNow, kLater };

// The records that use the object a link belongs to, in file order (a document read with
// Descriptions::kNow; after kLater, describedOwner tells of each of Document::uses).
std::vector<const Owner*> ownersOf(const Document& document, const MediaLink& link);

// Reads a GEDCOM file from its bytes. Never throws for any bytes; costs O(N log N) at most.
ReadResult readGedcom(std::span<const std::uint8_t> bytes, Document& document,
                      Descriptions descriptions = Descriptions::kNow);

// The user `owner` (an index of Document::ownerRecords) described: as read, or made now from
// `bytes`, the same bytes the document was read from (the first call puts the individuals'
// keys in a table). Empty for an owner out of range.
Owner describedOwner(std::span<const std::uint8_t> bytes, Document& document, std::uint32_t owner);

}  // namespace gedcom
