/*
 * Unpacks the archive held in the running program's own file into a folder on Windows. openSelf
 * opens that file and gives Archive::open a ReadAt built on the handle, which the Unpacker keeps
 * for its whole lifetime. summary, defaultFolder and existing serve the front end before unpacking
 * starts. unpackInto writes each entry with an acceptable name into a newly created part file, and
 * moves it to its final name only once it has been checked; a part file that fails is deleted.
 */
#include "tools/sfx/Unpacker.h"

#include <cstdio>
#include <unordered_map>
#include <unordered_set>

namespace tools::sfx {
namespace {

// This is added to an entry's path, possibly after a number, to name the file written before the
// entry is complete.
constexpr wchar_t kPartSuffix[] = L".unpacking";
// Part file names tried beyond those that entries of the archive have: files left on the disk
// by earlier runs may hold a few.
constexpr std::size_t kPartNamesOnDisk = 16;
constexpr double kKilo = 1024.0;

// Reads GetLastError first, before other calls can change it. The system allocates the message
// text, which is then freed with LocalFree. With no message, the code's number is shown instead,
// and trailing line breaks and blanks are cut so the text fits inside a sentence.
std::wstring lastError() {
  wchar_t* text = nullptr;
  const DWORD code = GetLastError();
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                 reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = text != nullptr ? text : L"error " + std::to_wstring(code);
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) message.pop_back();
  return message;
}

// Example: 1536 bytes give "1.5 KB" and 5368709120 give "5.0 GB"; below 1024 the exact count is
// shown, and TB is the largest unit.
std::wstring sizeText(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_wstring(bytes) + (bytes == 1 ? L" byte" : L" bytes");
  static const wchar_t* const kUnits[] = {L"KB", L"MB", L"GB", L"TB"};
  double value = static_cast<double>(bytes) / kKilo;
  int unit = 0;
  while (value >= kKilo && unit < 3) {
    value /= kKilo;
    ++unit;
  }
  wchar_t text[32];
  std::swprintf(text, 32, L"%.1f %ls", value, kUnits[unit]);
  return text;
}

// Puts one backslash before each part, so an empty folder gives a relative form with a leading
// backslash, such as "\a\b.jpg". archiveNames and createPartFile's relative names both use this
// same form.
std::wstring joinPath(const std::wstring& folder, const std::vector<std::string>& parts) {
  std::wstring path = folder;
  while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  for (const std::string& part : parts) path += L"\\" + widen(part);
  return path;
}

// A name as Windows compares names: in upper case, the invariant one (never a language's, so
// "i" is "I" in Turkey too). Two names with one folded form are one file on Windows.
std::wstring folded(const std::wstring& name) {
  // The first call measures the length and the second fills a buffer of that size; if measuring
  // fails, the name is compared unchanged.
  if (name.empty()) return name;
  const int length = static_cast<int>(name.size());
  const int size = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.data(), length, nullptr, 0, nullptr, nullptr, 0);
  if (size <= 0) return name;
  std::wstring upper(static_cast<std::size_t>(size), L'\0');
  LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.data(), length, upper.data(), size, nullptr, nullptr, 0);
  return upper;
}

// The part file of the entry at path (relative: its name below the folder), made new under a
// name no entry of the archive has and no file on the disk has: "x.jpg.unpacking", else
// "x.jpg.1.unpacking", ... Created exclusively, so it never opens, let alone empties, a file
// another entry (or anybody) put there. INVALID_HANDLE_VALUE when none can be made.
HANDLE createPartFile(const std::wstring& path, const std::wstring& relative, const std::unordered_set<std::wstring>& archiveNames,
                      std::wstring* part) {
  // Tries archiveNames.size() + kPartNamesOnDisk suffixes. Example: with archive names a.jpg and
  // a.jpg.unpacking, "a.jpg.unpacking" is skipped and "a.jpg.1.unpacking" is tried.
  for (std::size_t attempt = 0; attempt < archiveNames.size() + kPartNamesOnDisk; ++attempt) {
    const std::wstring suffix = (attempt == 0 ? L"" : L"." + std::to_wstring(attempt)) + kPartSuffix;
    if (archiveNames.count(folded(relative + suffix)) != 0) continue;
    *part = path + suffix;
    // Share mode 0 keeps others from opening the part file while it is being written.
    HANDLE out = CreateFileW(part->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out != INVALID_HANDLE_VALUE) return out;
    // Only a name that is already taken moves the search on to the next number; any other failure
    // ends it, leaving that error for lastError.
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
  }
  // Every name tried was taken, so the caller's message reports an existing file.
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

// True for folders as well as files; false whenever the attributes cannot be read.
bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring folderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

// The first call measures the UTF-16 length and the second converts into a buffer of that length.
std::wstring widen(const std::string& utf8) {
  if (utf8.empty()) return L"";
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string narrow(const std::wstring& wide) {
  if (wide.empty()) return "";
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr, nullptr);
  return utf8;
}

// Makes any missing parents first, by recursion. Returns false when the path or a parent exists as
// something other than a folder, or cannot be made.
bool makeFolders(const std::wstring& folder) {
  std::wstring path = folder;
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const std::wstring parent = folderOf(path);
  // parent != path ends the recursion once folderOf no longer shortens the path.
  if (!parent.empty() && parent != path && !makeFolders(parent)) return false;
  // ERROR_ALREADY_EXISTS counts as success, because the folder may have appeared between the
  // attribute test and the creation.
  return CreateDirectoryW(path.c_str(), nullptr) != 0 || GetLastError() == ERROR_ALREADY_EXISTS;
}

std::unique_ptr<Unpacker> Unpacker::openSelf(std::wstring* error) {
  std::unique_ptr<Unpacker> unpacker(new Unpacker());
  // With no module given, GetModuleFileNameW names the running program. A result that fills the
  // whole buffer means the path was cut short, so the buffer doubles and the call repeats.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      *error = L"cannot find the program's own file: " + lastError();
      return nullptr;
    }
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  unpacker->path_ = path;
  // The handle is stored before it is checked, so when GetFileSizeEx fails, the destructor of the
  // discarded Unpacker closes it.
  unpacker->file_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  LARGE_INTEGER size{};
  if (unpacker->file_ == INVALID_HANDLE_VALUE || !GetFileSizeEx(unpacker->file_, &size)) {
    *error = L"cannot read the program's own file: " + lastError();
    return nullptr;
  }
  HANDLE file = unpacker->file_;
  // Each read names its own offset through OVERLAPPED, so no shared file position is involved.
  // Pieces of at most 1 GiB keep the count within a DWORD, and a read that returns 0 bytes means
  // the file has ended, so the call fails.
  const ReadAt readAt = [file](std::uint64_t offset, void* data, std::size_t count) {
    auto* bytes = static_cast<char*>(data);
    while (count > 0) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(offset);
      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
      const DWORD chunk = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
      DWORD got = 0;
      if (!ReadFile(file, bytes, chunk, &got, &at) || got == 0) return false;
      bytes += got;
      offset += got;
      count -= got;
    }
    return true;
  };
  std::string reason;
  // The lambda holds the raw handle, which stays open as long as this Unpacker, and with it
  // archive_, exists.
  unpacker->archive_ = Archive::open(readAt, static_cast<std::uint64_t>(size.QuadPart), &reason);
  if (!unpacker->archive_) {
    *error = widen(reason);
    return nullptr;
  }
  return unpacker;
}

Unpacker::~Unpacker() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

// Names the first file entry without its folders, calls the remaining file entries media files,
// and adds the recorded total size. Example: three files totalling 1.5 MB give "x.doc and 2 media
// files, 1.5 MB".
std::wstring Unpacker::summary() const {
  std::wstring first;
  int files = 0;
  for (const Entry& entry : archive_->entries()) {
    if (entry.folder) continue;
    if (files++ == 0) {
      const std::size_t slash = entry.name.find_last_of("/\\");
      first = widen(slash == std::string::npos ? entry.name : entry.name.substr(slash + 1));
    }
  }
  if (files == 0) return L"nothing (the archive is empty)";
  const int media = files - 1;
  std::wstring text = first;
  if (media > 0) text += L" and " + std::to_wstring(media) + (media == 1 ? L" media file" : L" media files");
  return text + L", " + sizeText(archive_->unpackedSize());
}

// Example: "D:\dl\pics.exe" gives "D:\dl\pics"; a dot that comes before the last separator, as in
// a folder name, is left alone.
std::wstring Unpacker::defaultFolder() const {
  std::wstring folder = path_;
  const std::size_t slash = folder.find_last_of(L"\\/");
  const std::size_t dot = folder.rfind(L'.');
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) folder.resize(dot);
  return folder;
}

// Looks up only entries that are not folders and whose names pass checkEntryName, each joined
// under folder as unpackInto would write it.
std::vector<std::wstring> Unpacker::existing(const std::wstring& folder) const {
  std::vector<std::wstring> found;
  for (const Entry& entry : archive_->entries()) {
    const CheckedName name = checkEntryName(entry.name);
    if (!name.refusal.empty() || entry.folder) continue;
    const std::wstring path = joinPath(folder, name.parts);
    if (exists(path)) found.push_back(path);
  }
  return found;
}

// After making the folder, the first pass records names and the files already present, and the
// second pass writes. progress receives the bytes done and the total after each written block. A
// false return cancels the run and returns at once with the report so far. Problems are collected
// per entry, and the other entries continue.
UnpackReport Unpacker::unpackInto(const std::wstring& folder, const std::function<bool(std::uint64_t, std::uint64_t)>& progress) const {
  UnpackReport report;
  const std::uint64_t total = archive_->unpackedSize();
  std::uint64_t done = 0;
  if (!makeFolders(folder)) {
    report.problems.push_back(L"cannot make the folder " + folder + L": " + lastError());
    return report;
  }
  // Before anything is written: every name the archive holds, as Windows compares them (no part
  // file takes one), and the files already there (only those may be replaced: the user was
  // asked, or said --overwrite; a file this run unpacked never is).
  const std::vector<Entry>& entries = archive_->entries();
  std::unordered_set<std::wstring> archiveNames;
  std::vector<bool> there(entries.size(), false);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const CheckedName name = checkEntryName(entries[i].name);
    if (!name.refusal.empty()) continue;
    archiveNames.insert(folded(joinPath(L"", name.parts)));
    there[i] = !entries[i].folder && exists(joinPath(folder, name.parts));
  }
  // The files unpacked (or tried) so far, by folded name, with the name each came under.
  std::unordered_map<std::wstring, std::wstring> taken;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    const std::wstring shown = widen(entry.name);
    const CheckedName name = checkEntryName(entry.name);
    if (!name.refusal.empty()) {
      report.problems.push_back(shown + L": refused, " + widen(name.refusal));
      // A skipped entry still adds its recorded size, so progress can reach the total.
      done += entry.uncompressed;
      continue;
    }
    const std::wstring relative = joinPath(L"", name.parts);
    const std::wstring path = joinPath(folder, name.parts);
    if (entry.folder) {
      if (!makeFolders(path)) report.problems.push_back(shown + L": cannot make the folder: " + lastError());
      continue;
    }
    // The first entry with a given folded name wins; a later entry that Windows would treat as the
    // same file is refused, and the message names the earlier one.
    const auto [earlier, isNew] = taken.emplace(folded(relative), shown);
    if (!isNew) {
      report.problems.push_back(shown + L": refused, Windows cannot tell its name from " + earlier->second +
                                L" (names that differ only in letter case are one name on Windows)");
      done += entry.uncompressed;
      continue;
    }
    if (!makeFolders(folderOf(path))) {
      report.problems.push_back(shown + L": cannot make its folder: " + lastError());
      done += entry.uncompressed;
      continue;
    }
    std::wstring part;
    HANDLE out = createPartFile(path, relative, archiveNames, &part);
    if (out == INVALID_HANDLE_VALUE) {
      report.problems.push_back(shown + L": cannot be written: " + lastError());
      done += entry.uncompressed;
      continue;
    }
    std::wstring writeError;
    // unpack reports only "write", so a failed write keeps its system message in writeError; each
    // block written advances done before progress is asked.
    const std::string result = archive_->unpack(entry, [&](const unsigned char* data, std::size_t size) {
      DWORD written = 0;
      if (!WriteFile(out, data, static_cast<DWORD>(size), &written, nullptr) || written != size) {
        writeError = lastError();
        return false;
      }
      done += size;
      if (progress && !progress(done, total)) {
        report.cancelled = true;
        return false;
      }
      return true;
    });
    FILETIME local{};
    FILETIME utc{};
    // Only a fully checked file gets the entry's DOS time. It is converted from local time to UTC
    // and set as the last write time through the still-open handle.
    if (result.empty() && DosDateTimeToFileTime(entry.dosDate, entry.dosTime, &local) && LocalFileTimeToFileTime(&local, &utc)) {
      SetFileTime(out, nullptr, nullptr, &utc);
    }
    CloseHandle(out);
    // Cancelling ends the whole run here: the part file is removed and no further entries are
    // tried.
    if (report.cancelled) {
      DeleteFileW(part.c_str());
      return report;
    }
    if (!result.empty()) {
      DeleteFileW(part.c_str());
      report.problems.push_back(shown + L": not unpacked, " + (result == "write" ? L"cannot be written: " + writeError : widen(result)));
      continue;
    }
    // Only a file that was there before the run may be replaced. Otherwise an existing target
    // makes the move fail, and the part file is deleted.
    if (!MoveFileExW(part.c_str(), path.c_str(), there[i] ? MOVEFILE_REPLACE_EXISTING : 0)) {
      report.problems.push_back(shown + L": cannot be written: " + lastError());
      DeleteFileW(part.c_str());
      continue;
    }
    ++report.files;
  }
  return report;
}

}  // namespace tools::sfx
