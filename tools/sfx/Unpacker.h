#pragma once
// The self-extractor's work on Windows: reads the archive at the end of its own program file
// and writes the entries into a folder, each through a temporary file that takes its name
// only once all its bytes are in and checked, so a damaged entry leaves nothing behind.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/sfx/Archive.h"

namespace tools::sfx {

std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& wide);

struct UnpackReport {
  int files = 0;                      // files written
  std::vector<std::wstring> problems;  // one line each: an entry refused or not written
  bool cancelled = false;
};

class Unpacker {
 public:
  // The archive in the running program's file. nullptr with the reason when there is none.
  static std::unique_ptr<Unpacker> openSelf(std::wstring* error);
  ~Unpacker();
  Unpacker(const Unpacker&) = delete;
  Unpacker& operator=(const Unpacker&) = delete;

  const Archive& archive() const { return *archive_; }
  const std::wstring& programPath() const { return path_; }
  // "tree.paf and 4 media files, 2.3 MB".
  std::wstring summary() const;
  // A new folder named after the program beside it: "C:\Users\me\Desktop\tree".
  std::wstring defaultFolder() const;

  // The host paths of entries that already exist under the folder.
  std::vector<std::wstring> existing(const std::wstring& folder) const;

  // Writes every entry whose name is fine into the folder (made when missing). progress gets
  // the bytes done and the total; false from it cancels.
  UnpackReport unpackInto(const std::wstring& folder, const std::function<bool(std::uint64_t, std::uint64_t)>& progress) const;

 private:
  Unpacker() = default;
  std::wstring path_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::optional<Archive> archive_;
};

// Makes the folder and the folders above it; false when it cannot be made.
bool makeFolders(const std::wstring& folder);

}  // namespace tools::sfx
