#include "media/GedcomFamily.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "gedcom/Charset.h"
#include "gedcom/Gedzip.h"
#include "gedcom/LinkTarget.h"
#include "gedcom/Rewriter.h"
#include "gedcom/Unicode.h"
#include "platform/Cp1252.h"
#include "platform/File.h"
#include "platform/TextFile.h"

namespace {

// UTF-8 text (a name, a title, a web address) in code page 1252 as well as it can be shown:
// a character 1252 lacks becomes "?", a control character (a CONT line break) a blank.
std::string shownAnsi(std::string_view utf8) {
  if (auto whole = platform::utf8ToAnsi(utf8);
      whole && std::none_of(whole->begin(), whole->end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
    return *whole;
  }
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t from = at;
    bool ok = true;
    const char32_t cp = gedcom::nextUtf8(utf8, at, ok);
    if (cp < 0x20) {
      out += ' ';
      continue;
    }
    const auto one = ok ? platform::utf8ToAnsi(utf8.substr(from, at - from)) : std::nullopt;
    out += one ? *one : std::string("?");
  }
  return out;
}

bool hasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The names of a Windows path, "." left out.
std::vector<std::string_view> namesOf(std::string_view path) {
  std::vector<std::string_view> names;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
    const std::string_view name = path.substr(start, i - start);
    if (!name.empty() && name != ".") names.push_back(name);
    start = i + 1;
  }
  return names;
}

// A path relative to the family file's folder that stays inside it (".\Photos\a.jpg",
// "Photos\a.jpg"; not "..\a.jpg", not "\a.jpg").
bool isRelativeInside(std::string_view path) {
  if (path.empty() || hasDrive(path) || path[0] == '\\' || path[0] == '/') return false;
  const auto names = namesOf(path);
  return !names.empty() && std::none_of(names.begin(), names.end(), [](std::string_view n) { return n == ".."; });
}

// A full path inside `folder` (both Windows paths with drives), compared as Windows does.
bool liesInside(std::string_view path, std::string_view folder) {
  if (!hasDrive(path) || !hasDrive(folder)) return false;
  const auto names = namesOf(path), folderNames = namesOf(folder);
  if (names.size() <= folderNames.size()) return false;
  for (std::size_t i = 0; i < folderNames.size(); ++i) {
    if (folderNames[i] == ".." || !platform::ansiEqualsIgnoreCase(names[i], folderNames[i])) return false;
  }
  return std::none_of(names.begin() + static_cast<std::ptrdiff_t>(folderNames.size()), names.end(),
                      [](std::string_view n) { return n == ".."; });
}

// The whole content of the file; false when it cannot be read. A file that changes length
// while it is read gives what was there.
bool readWhole(const std::string& windowsPath, std::unique_ptr<std::uint8_t[]>& bytes, std::size_t& size,
               std::string& why) {
  const auto file = platform::File::openExisting(windowsPath, false);
  const auto length = file ? file->size() : std::nullopt;
  if (!length) {
    why = "it cannot be read";
    return false;
  }
  if (*length > static_cast<std::uint64_t>(SIZE_MAX / 2)) {
    why = "it is too large to read";
    return false;
  }
  try {
    bytes = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(*length) + 1);
  } catch (const std::bad_alloc&) {
    why = "it is too large to read";
    return false;
  }
  constexpr std::size_t kPiece = std::size_t{1} << 24;
  size = 0;
  while (size < *length) {
    const std::size_t want = std::min<std::size_t>(kPiece, static_cast<std::size_t>(*length) - size);
    const std::size_t got = file->readAt(static_cast<std::int64_t>(size), bytes.get() + size, want);
    size += got;
    if (got < want) break;
  }
  return true;
}

// Whether the file holds exactly `bytes`, read piece by piece (no second copy of a large file).
bool sameOnDisk(const std::string& windowsPath, std::span<const std::uint8_t> bytes) {
  const auto file = platform::File::openExisting(windowsPath, false);
  if (file == nullptr || file->size() != std::optional<std::uint64_t>(bytes.size())) return false;
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  std::vector<std::uint8_t> piece(kPiece);
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t want = std::min(kPiece, bytes.size() - at);
    if (file->readAt(static_cast<std::int64_t>(at), piece.data(), want) != want ||
        !std::equal(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(want), bytes.begin() + static_cast<std::ptrdiff_t>(at))) {
      return false;
    }
    at += want;
  }
  return true;
}

}  // namespace

std::unique_ptr<GedcomFamily> GedcomFamily::open(const std::string& windowsPath, std::string& why) {
  std::unique_ptr<GedcomFamily> family(new GedcomFamily());
  family->path_ = windowsPath;
  const std::size_t slash = windowsPath.find_last_of("\\/");
  family->folder_ = slash == std::string::npos ? std::string() : windowsPath.substr(0, slash);
  std::size_t size = 0;
  if (!readWhole(windowsPath, family->read_, size, why)) return nullptr;
  if (!family->adopt({family->read_.get(), size})) {
    why = "it is no GEDCOM file";
    return nullptr;
  }
  return family;
}

bool GedcomFamily::adopt(std::span<const std::uint8_t> bytes) {
  gedcom::Document document;
  if (gedcom::readGedcom(bytes, document, gedcom::Descriptions::kLater) != gedcom::ReadResult::kRead) return false;
  bytes_ = bytes;
  document_ = std::move(document);
  changed_.clear();
  return true;
}

int GedcomFamily::lastLink() const {
  return static_cast<int>(std::min<std::size_t>(document_.links.size(), INT32_MAX));
}

std::optional<FamilyFile::Link> GedcomFamily::link(int n) {
  if (n < 1 || n > lastLink()) return std::nullopt;
  const gedcom::MediaLink& media = document_.links[static_cast<std::size_t>(n - 1)];
  Link out;
  if (media.kind == gedcom::LinkKind::kWeb) {
    out.web = true;
    if (!media.payload.empty()) out.first = shownAnsi(media.payload);
    return out;
  }
  if (media.cannotBeNamed) {
    // An empty FILE names nothing; anything else is shown as well as it can be.
    if (!media.payload.empty()) {
      out.first = shownAnsi(media.payload);
      out.cannotBeNamed = true;
    }
    return out;
  }
  // A folder keeps its closing "\": a path that names no file, listed as missing.
  out.first = media.windowsPath;
  return out;
}

std::string GedcomFamily::ownerWords(int n) {
  if (n < 1 || n > lastLink()) return " referenced from no record;\n";
  const gedcom::MediaLink& media = document_.links[static_cast<std::size_t>(n - 1)];
  std::vector<std::string> lines;
  if (media.object < document_.objects.size()) {
    const gedcom::MediaObject& object = document_.objects[media.object];
    for (std::uint32_t i = 0; i < object.useCount; ++i) {
      const std::uint32_t index = document_.uses[object.firstUse + i];
      const gedcom::Owner owner = gedcom::describedOwner(bytes_, document_, index);
      const std::string description = shownAnsi(owner.description);
      const std::string xref = owner.xref.empty() ? std::string() : " @" + shownAnsi(owner.xref) + "@";
      // The description falls back to "TAG @XREF@" when the record lacks a name or title.
      if (description == shownAnsi(owner.tag) + xref || owner.kind == gedcom::OwnerKind::kOther) {
        lines.push_back(" referenced from " + description);
      } else if (owner.kind == gedcom::OwnerKind::kIndividual) {
        lines.push_back(" referenced from " + description + xref);
      } else if (owner.kind == gedcom::OwnerKind::kFamily) {
        lines.push_back(" referenced from the family of " + description + xref);
      } else {
        lines.push_back(" referenced from a Source record" + xref + " with\n Title: " + description);
      }
    }
    if (lines.empty()) {
      lines.push_back(object.isRecord ? " referenced from no record (OBJE @" + shownAnsi(object.xref) + "@)"
                                      : " referenced from no record");
    }
  }
  if (lines.empty()) lines.emplace_back(" referenced from no record");
  std::string words;
  for (std::size_t i = 0; i < lines.size(); ++i) words += lines[i] + (i + 1 < lines.size() ? "\n" : ";\n");
  return words;
}

std::string GedcomFamily::payloadFor(std::string_view windowsPath) const {
  std::string reason;
  // Inside the family's folder the payload is relative; outside it names the file in full (a
  // Windows path in 5.x, a file: URL in 7), never climbing out with "..".
  const bool inside = isRelativeInside(windowsPath) || liesInside(windowsPath, folder_);
  return gedcom::payloadNaming(document_, windowsPath, inside ? std::string_view(folder_) : std::string_view(), reason);
}

bool GedcomFamily::repoint(int n, LinkPath which, std::initializer_list<std::string_view> reusable,
                           std::string_view added) {
  if (failed_ || refused_ || which != LinkPath::kFirst || n < 1 || n > lastLink()) return false;
  const std::uint32_t index = static_cast<std::uint32_t>(n - 1);
  gedcom::MediaLink& media = document_.links[index];
  if (media.kind == gedcom::LinkKind::kWeb || media.cannotBeNamed || !media.rewritable) return false;
  std::string_view chosen = added;
  for (const std::string_view path : reusable) {
    if (isRelativeInside(path)) {
      chosen = path;
      break;
    }
  }
  const std::string payload = payloadFor(chosen);
  if (payload.empty() || payload.find_first_of("\r\n") != std::string::npos) return false;
  if (!gedcom::encodePayload(document_.charset, payload)) return false;
  // What a reader makes of the new payload is what link() shows from now on.
  gedcom::MediaLink after;
  after.payload = payload;
  after.form = media.form;
  gedcom::classifyLink(document_.version, true, after);
  if (after.kind != gedcom::LinkKind::kLocal || after.cannotBeNamed) return false;
  if (!asked_) {
    asked_ = true;
    if (beforeFirstWrite_ && !beforeFirstWrite_()) {
      refused_ = true;
      return false;
    }
  }
  media.payload = std::move(after.payload);
  media.windowsPath = std::move(after.windowsPath);
  media.relative = after.relative;
  media.namesFolder = after.namesFolder;
  changed_.insert(index);
  return true;
}

void GedcomFamily::setBeforeFirstWrite(std::function<bool()> hook) { beforeFirstWrite_ = std::move(hook); }

bool GedcomFamily::commit() {
  if (failed_) return false;
  if (changed_.empty()) return true;
  // Another program may have changed the file since it was read: its work is never written over.
  if (!sameOnDisk(path_, bytes_)) {
    failed_ = true;
    return false;
  }
  std::vector<gedcom::NewPayload> changes;
  changes.reserve(changed_.size());
  for (const std::uint32_t index : changed_) changes.push_back({index, document_.links[index].payload});
  std::sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.link < b.link; });
  gedcom::Rewrite rewrite = gedcom::rewritePayloads(bytes_, document_, changes);
  if (rewrite.result != gedcom::RewriteResult::kRewritten ||
      !platform::TextFileWriter::writeWholeBytes(
          path_, std::string_view(reinterpret_cast<const char*>(rewrite.bytes.data()), rewrite.bytes.size()))) {
    failed_ = true;
    return false;
  }
  // The new file is the one read from now on; its links are the same FILE lines in the same order.
  const std::size_t links = document_.links.size();
  std::vector<std::uint8_t> previous = std::move(rewritten_);
  rewritten_ = std::move(rewrite.bytes);
  if (!adopt(rewritten_)) {
    rewritten_.swap(previous);  // bytes_ and document_ are still those of the previous bytes
    failed_ = true;
    return false;
  }
  read_.reset();
  if (document_.links.size() != links) failed_ = true;
  return !failed_;
}

bool GedcomFamily::writeFailed() const { return failed_; }

std::string GedcomFamily::nameInArchive() const {
  if (document_.version == gedcom::Version::k7) return gedcom::kGedzipDataset;
  const std::size_t slash = path_.find_last_of("\\/");
  return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string GedcomFamily::archiveExtension() const {
  return document_.version == gedcom::Version::k7 ? ".gdz" : ".zip";
}

std::unique_ptr<FamilyFile> openGedcomFamily(const std::string& windowsPath, std::string& why) {
  return GedcomFamily::open(windowsPath, why);
}
