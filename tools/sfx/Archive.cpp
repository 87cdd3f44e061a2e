/*
 * Reads a zip archive stored in a file through the caller's ReadAt, and streams single entries out
 * through a Sink. open reads the file's tail and has the zip format helpers locate the central
 * directory and its shift. It then decodes each directory record, including Zip64 values, into an
 * Entry kept in entries_. unpack uses shift_ and directoryOffset_ to find an entry's local header
 * and data, copies or inflates them with zlib in fixed blocks, and checks the size and CRC.
 * checkEntryName splits entry names into parts a Windows folder can hold; names without the UTF-8
 * flag are first converted from code page 437.
 */
#include "tools/sfx/Archive.h"

#include <zlib.h>

#include <array>
#include <cstring>

#include "platform/WindowsNames.h"
#include "tools/zip/ZipEnd.h"
#include "tools/zip/ZipFormat.h"

namespace tools::sfx {
namespace {

namespace zf = tools::zipformat;

// Packed input and inflated output both pass through buffers of this size, so memory per unpack
// stays fixed whatever the entry's size.
constexpr std::size_t kBlockSize = 256 * 1024;
// Negative window bits make zlib inflate raw deflate data with no zlib header or trailer, which is
// how zip entries store it.
constexpr int kRawInflateWindowBits = -15;
constexpr std::size_t kMaxNamePart = 255;  // the longest file name Windows holds
// The common start of the damage reasons: open appends the part that was damaged, and unpack
// returns it bare.
constexpr char kDamaged[] = "the archive is damaged or incomplete";

// Indexed by a byte's value minus 0x80, giving the value cp437ToUtf8 encodes for bytes 0x80 to
// 0xff.
constexpr std::array<char16_t, 128> kCp437High = {
    0x00c7, 0x00fc, 0x00e9, 0x00e2, 0x00e4, 0x00e0, 0x00e5, 0x00e7, 0x00ea, 0x00eb, 0x00e8, 0x00ef, 0x00ee, 0x00ec, 0x00c4, 0x00c5,
    0x00c9, 0x00e6, 0x00c6, 0x00f4, 0x00f6, 0x00f2, 0x00fb, 0x00f9, 0x00ff, 0x00d6, 0x00dc, 0x00a2, 0x00a3, 0x00a5, 0x20a7, 0x0192,
    0x00e1, 0x00ed, 0x00f3, 0x00fa, 0x00f1, 0x00d1, 0x00aa, 0x00ba, 0x00bf, 0x2310, 0x00ac, 0x00bd, 0x00bc, 0x00a1, 0x00ab, 0x00bb,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255d, 0x255c, 0x255b, 0x2510,
    0x2514, 0x2534, 0x252c, 0x251c, 0x2500, 0x253c, 0x255e, 0x255f, 0x255a, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256c, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256b, 0x256a, 0x2518, 0x250c, 0x2588, 0x2584, 0x258c, 0x2590, 0x2580,
    0x03b1, 0x00df, 0x0393, 0x03c0, 0x03a3, 0x03c3, 0x00b5, 0x03c4, 0x03a6, 0x0398, 0x03a9, 0x03b4, 0x221e, 0x03c6, 0x03b5, 0x2229,
    0x2261, 0x00b1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00f7, 0x2248, 0x00b0, 0x2219, 0x00b7, 0x221a, 0x207f, 0x00b2, 0x25a0, 0x00a0,
};

// Writes one to three bytes, which is enough because the only caller passes values that fit in
// char16_t. Example: 0xe9 is below 0x800 and becomes 0xc3 0xa9.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// Well-formed UTF-8 without overlong forms, surrogates or values past U+10FFFF.
bool validUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t more = 0;
    char32_t value = 0;
    // The lead byte gives the count of continuation bytes and its own payload bits; a stray
    // continuation byte (10xxxxxx) or a byte of 0xf8 or above is refused.
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xe0) == 0xc0) {
      more = 1;
      value = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      more = 2;
      value = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      more = 3;
      value = c & 0x07;
    } else {
      return false;
    }
    // More bytes must remain than continuation bytes are expected, because the lead byte counts
    // too: with 2 bytes left and more = 2, the sequence is cut short.
    if (text.size() - i <= more) return false;
    for (std::size_t k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      value = (value << 6) | (next & 0x3f);
    }
    // Each length's smallest value rejects overlong forms: 0xc0 0x80 decodes to 0, which is below
    // 0x80, so it is refused.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[more] || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return false;
    i += more + 1;
  }
  return true;
}

}  // namespace

std::string cp437ToUtf8(const std::string& bytes) {
  std::string out;
  for (char b : bytes) {
    const auto c = static_cast<unsigned char>(b);
    appendUtf8(out, c < 0x80 ? c : kCp437High[c - 0x80]);
  }
  return out;
}

// Fills parts one separator-delimited piece at a time and returns at the first rule a piece
// breaks. The return goes through refuse, which empties parts so that a refused name never carries
// any. Example: "a\b/c.txt" gives a, b and c.txt; "a/b/" gives a and b, because only a final empty
// piece is allowed.
CheckedName checkEntryName(const std::string& name) {
  CheckedName checked;
  const auto refuse = [&checked](const char* why) {
    checked.parts.clear();
    checked.refusal = why;
    return checked;
  };
  if (name.empty()) return refuse("it has no name");
  if (!validUtf8(name)) return refuse("Windows cannot hold this name");
  if (name[0] == '/' || name[0] == '\\') return refuse("it names a place outside the folder (a leading separator)");
  // A ':' as the second character marks a drive, as in "C:x"; a colon elsewhere is caught by the
  // character test below.
  if (name.size() >= 2 && name[1] == ':') return refuse("it names a place outside the folder (a drive)");
  std::size_t start = 0;
  // After the last non-empty piece, start is size + 1 and the loop stops; a name ending in a
  // separator gives one more empty piece, which ends the loop through the break below.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    start = end + 1;
    if (part.empty()) {
      if (end == name.size()) break;  // a folder's trailing separator
      return refuse("Windows cannot hold this name (an empty folder name)");
    }
    if (part == ".." || part == ".") return refuse("it names a place outside the folder (\"..\")");
    for (char c : part) {
      const auto u = static_cast<unsigned char>(c);
      // Control characters below 0x20 and the listed characters are refused; the bytes of
      // multibyte UTF-8 characters are all 0x80 or above and pass.
      if (u < 0x20 || std::strchr("<>:\"|?*", c) != nullptr) return refuse("Windows cannot hold this name (a character it does not allow)");
    }
    if (part.back() == '.' || part.back() == ' ') return refuse("Windows cannot hold this name (it ends in a dot or blank)");
    if (platform::isWindowsDeviceName(part)) return refuse("Windows cannot hold this name (a device name)");
    // The limit counts UTF-8 bytes, not characters.
    if (part.size() > kMaxNamePart) return refuse("Windows cannot hold this name (too long)");
    checked.parts.push_back(part);
  }
  if (checked.parts.empty()) return refuse("it has no name");
  return checked;
}

// error is written without a null check, so a caller must pass one.
std::optional<Archive> Archive::open(ReadAt readAt, std::uint64_t fileSize, std::string* error) {
  Archive archive(std::move(readAt), fileSize);
  std::string tail(zf::tailSizeFor(fileSize), '\0');
  if (!archive.readAt_(fileSize - tail.size(), tail.data(), tail.size())) {
    *error = "the program file cannot be read";
    return std::nullopt;
  }
  const std::optional<zf::DirectoryLocation> location = zf::locateDirectory(tail, fileSize);
  if (!location) {
    *error = std::string(kDamaged) + " (its directory is missing)";
    return std::nullopt;
  }
  // shift_ is added to each recorded local offset in unpack, and directoryOffset_ bounds where any
  // entry's header and data may lie.
  archive.shift_ = location->shift();
  archive.directoryOffset_ = location->offset;

  // The directory, entry by entry, in blocks: never more than one entry's bytes at a time.
  std::uint64_t at = location->offset;
  const std::uint64_t directoryEnd = location->offset + location->size;
  // Exactly the entry count the end record states is read. at moves past each record's comment
  // too, although the comment is never read.
  for (std::uint64_t i = 0; i < location->entries; ++i) {
    unsigned char header[zf::kCentralHeaderSize];
    // directoryEnd - at cannot wrap, because at only advances by totals already checked to fit
    // before directoryEnd.
    if (directoryEnd - at < sizeof header || !archive.readAt_(at, header, sizeof header) ||
        zf::decode32(header) != zf::kCentralHeaderSignature) {
      *error = std::string(kDamaged) + " (its directory is cut short)";
      return std::nullopt;
    }
    const std::size_t nameLength = zf::decode16(header + zf::kCentralNameLength);
    const std::size_t extraLength = zf::decode16(header + zf::kCentralExtraLength);
    const std::size_t commentLength = zf::decode16(header + zf::kCentralCommentLength);
    const std::uint64_t total = sizeof header + nameLength + extraLength + commentLength;
    std::string variable(nameLength + extraLength, '\0');
    if (directoryEnd - at < total || !archive.readAt_(at + sizeof header, variable.data(), variable.size())) {
      *error = std::string(kDamaged) + " (its directory is cut short)";
      return std::nullopt;
    }
    Entry entry;
    entry.flags = zf::decode16(header + zf::kCentralFlags);
    entry.method = zf::decode16(header + zf::kCentralMethod);
    entry.dosTime = zf::decode16(header + zf::kCentralTime);
    entry.dosDate = zf::decode16(header + zf::kCentralDate);
    entry.crc = zf::decode32(header + zf::kCentralCrc);
    entry.compressed = zf::decode32(header + zf::kCentralCompressedSize);
    entry.uncompressed = zf::decode32(header + zf::kCentralUncompressedSize);
    entry.localOffset = zf::decode32(header + zf::kCentralLocalOffset);
    const std::string rawName = variable.substr(0, nameLength);
    // Names carrying the UTF-8 flag are kept byte for byte, and checkEntryName later tests them
    // for valid UTF-8.
    entry.name = (entry.flags & zf::kFlagUtf8Name) != 0 ? rawName : cp437ToUtf8(rawName);
    entry.folder = !rawName.empty() && (rawName.back() == '/' || rawName.back() == '\\');
    // Zip64 values, in their order, for the fields that hold 0xffffffff.
    const auto* extra = reinterpret_cast<const unsigned char*>(variable.data()) + nameLength;
    std::size_t left = extraLength;
    // Walks the extra field block by block, each block being an id and a length followed by data.
    // A block whose length runs past what remains ends the walk, and blocks with other ids are
    // skipped.
    while (left >= zf::kExtraHeaderSize) {
      const std::size_t length = zf::decode16(extra + 2);
      if (length > left - zf::kExtraHeaderSize) break;
      if (zf::decode16(extra) == zf::kZip64ExtraId) {
        const unsigned char* value = extra + zf::kExtraHeaderSize;
        std::size_t available = length;
        // Only fields holding 0xffffffff take a Zip64 value, in this order. Example: if only
        // uncompressed is 0xffffffff, the first 8 bytes replace it; if the block is too short for
        // a needed value, that field keeps 0xffffffff.
        for (std::uint64_t* field : {&entry.uncompressed, &entry.compressed, &entry.localOffset}) {
          if (*field != zf::kMax32) continue;
          if (available < 8) break;
          *field = zf::decode64(value);
          value += 8;
          available -= 8;
        }
      }
      extra += zf::kExtraHeaderSize + length;
      left -= zf::kExtraHeaderSize + length;
    }
    // The entry's header and data must lie before the directory.
    if (entry.localOffset > location->recordedOffset || entry.compressed > location->offset) {
      *error = std::string(kDamaged) + " (an entry lies outside it)";
      return std::nullopt;
    }
    archive.entries_.push_back(std::move(entry));
    at += total;
  }
  return archive;
}

// Adds the recorded uncompressed sizes of all entries, folders included; unpackInto uses this as
// its progress total.
std::uint64_t Archive::unpackedSize() const {
  std::uint64_t total = 0;
  for (const Entry& entry : entries_) total += entry.uncompressed;
  return total;
}

// Before reading any data, checks that the local header and then the data lie wholly before the
// directory. Each start is confirmed not to be past directoryOffset_ before it is subtracted from
// it, so the subtraction cannot wrap.
std::string Archive::unpack(const Entry& entry, const Sink& sink) const {
  if ((entry.flags & zf::kFlagEncrypted) != 0) return "it is encrypted";
  if (entry.method != zf::kMethodStored && entry.method != zf::kMethodDeflated) return "it is packed in a way this program does not know";
  const std::uint64_t local = entry.localOffset + shift_;
  unsigned char header[zf::kLocalHeaderSize];
  if (local > directoryOffset_ || directoryOffset_ - local < sizeof header || !readAt_(local, header, sizeof header) ||
      zf::decode32(header) != zf::kLocalHeaderSignature) {
    return kDamaged;
  }
  // The data follows the local header's own name and extra field, whose lengths can differ from
  // those in the directory, so they are read from this header.
  const std::uint64_t dataStart =
      local + sizeof header + zf::decode16(header + zf::kLocalNameLength) + zf::decode16(header + zf::kLocalExtraLength);
  if (dataStart > directoryOffset_ || directoryOffset_ - dataStart < entry.compressed) return kDamaged;
  // A stored entry's bytes are copied unchanged, so both recorded sizes must agree.
  if (entry.method == zf::kMethodStored && entry.compressed != entry.uncompressed) return kDamaged;

  std::vector<unsigned char> in(kBlockSize);
  // crc32 called with a null buffer returns zlib's starting CRC value.
  std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
  std::uint64_t produced = 0;
  std::uint64_t consumed = 0;
  // Reads at most one block, never beyond compressed. It returns 0 at the end of the data or on a
  // failed read, and the callers treat that as damage while data is still expected.
  const auto readMore = [&]() -> std::size_t {
    const std::uint64_t remaining = entry.compressed - consumed;
    const std::size_t size = remaining < in.size() ? static_cast<std::size_t>(remaining) : in.size();
    if (size == 0 || !readAt_(dataStart + consumed, in.data(), size)) return 0;
    consumed += size;
    return size;
  };

  if (entry.method == zf::kMethodStored) {
    while (consumed < entry.compressed) {
      const std::size_t size = readMore();
      if (size == 0) return kDamaged;
      crc = static_cast<std::uint32_t>(crc32(crc, in.data(), static_cast<uInt>(size)));
      if (!sink(in.data(), size)) return "write";
    }
    return crc == entry.crc ? "" : "it is damaged (its CRC does not match)";
  }

  z_stream stream{};
  // A failed initialisation returns before inflateEnd; every later path leaves the loop with its
  // reason in result, so inflateEnd always runs.
  if (inflateInit2(&stream, kRawInflateWindowBits) != Z_OK) return "out of memory";
  std::vector<unsigned char> out(kBlockSize);
  std::string result;
  for (;;) {
    // New input is read only after zlib has used all of the last block.
    if (stream.avail_in == 0 && consumed < entry.compressed) {
      const std::size_t size = readMore();
      if (size == 0) {
        result = kDamaged;
        break;
      }
      stream.next_in = in.data();
      stream.avail_in = static_cast<uInt>(size);
    }
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_NO_FLUSH);
    // Z_BUF_ERROR only means that no progress was possible on this call; a stream that has stalled
    // is caught by the ends-too-early test below.
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      result = "it is damaged (its data cannot be unpacked)";
      break;
    }
    const std::size_t got = out.size() - stream.avail_out;
    crc = static_cast<std::uint32_t>(crc32(crc, out.data(), static_cast<uInt>(got)));
    produced += got;
    // This is tested before the sink is called, so the sink never receives more bytes in all than
    // the recorded uncompressed size.
    if (produced > entry.uncompressed) {
      result = "it is damaged (its data does not match its size)";
      break;
    }
    if (got > 0 && !sink(out.data(), got)) {
      result = "write";
      break;
    }
    if (status == Z_STREAM_END) break;
    // There is no output, no input left and nothing more to read, yet no stream end, so the packed
    // data stops before the deflate stream does.
    if (got == 0 && stream.avail_in == 0 && consumed == entry.compressed) {
      result = "it is damaged (its data ends too early)";
      break;
    }
  }
  inflateEnd(&stream);
  if (!result.empty()) return result;
  // Output shorter than the recorded size is damage as well; the CRC is compared last.
  if (produced != entry.uncompressed) return "it is damaged (its data does not match its size)";
  if (crc != entry.crc) return "it is damaged (its CRC does not match)";
  return "";
}

}  // namespace tools::sfx
