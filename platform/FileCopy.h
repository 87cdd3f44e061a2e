#pragma once
// Whole files copied so that a crash at any moment leaves the target either its old self or a
// complete copy, and the digest that tells whether a file is still the one recorded.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Copies the regular file at `from` over `to` (both Windows paths; `to` may be absent). The
// bytes go into a new scratch file beside `to` (`to` + ".partial", created afresh, never
// through a symbolic link), which takes `to`'s permissions (or `from`'s when `to` is absent),
// is flushed to the disk, and only then renamed over `to`; the folder is flushed last. Returns
// the empty text when `to` is the complete copy, on the disk; otherwise why not, in words for
// the user ("the disk is full"), with `to` unchanged and no scratch file left.
// beforeReplacing, when given, is called once, when the complete copy is on the disk, just
// before the rename: a caller holding `to` open lets go of it there, since Windows refuses to
// rename over a file that is open (Linux does not mind).
// atLink says what becomes of a symbolic link at `to` (or on the way to it, for the second):
// replaced itself by the copy, so that a link planted at a scratch or backup name never sends
// the bytes elsewhere; or kept, the file it leads to replaced (the scratch file then beside
// that file), for a database the user reaches through a link, as in a synced folder.
enum class AtLink { replaceTheLink, replaceWhatItLeadsTo };
std::string copyFileWhole(std::string_view from, std::string_view to, const std::function<void()>& beforeReplacing = {},
                          AtLink atLink = AtLink::replaceTheLink);

// Size and CRC-32 of a file's bytes.
struct FileDigest {
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  bool operator==(const FileDigest&) const = default;
};

// The digest of the regular file at the Windows path; nullopt when it cannot be read whole.
std::optional<FileDigest> digestOfFile(std::string_view windowsPath);

// CRC-32 (the zip archive's) of bytes, continuing from `crc` (0 to start).
std::uint32_t crc32Of(const void* bytes, std::size_t size, std::uint32_t crc = 0);

}  // namespace platform
