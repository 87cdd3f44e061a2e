// Folder listing on Windows: FindFirstFileExW, names in code page 1252, and each folder's
// identity (volume serial number and file index) so that a junction or a folder link back to a
// folder above cannot make a walk go round.
#include "platform/Folder.h"

#include <utility>

#include "platform/Cp1252.h"
#include "platform/FolderSystem.h"
#include "platform/HostPath.h"
#include "platform/WinPath.h"
#include "platform/win32/WideText.h"

namespace platform {
namespace {

using Identity = FolderIdentity;

std::optional<Identity> identityOf(const std::wstring& path) {
  const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return std::nullopt;
  return Identity{info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

bool onTrail(const FolderTrail* trail, const Identity& identity) {
  for (; trail != nullptr; trail = trail->above.get()) {
    if (trail->identity == identity) return true;
  }
  return false;
}

struct ListableFolder {
  std::wstring path;  // as the API takes it
  Identity self;
  FolderTrailPtr trail;  // itself, then the folders above it on the way down
  bool onChain(const Identity& identity) const { return onTrail(trail.get(), identity); }
};

std::wstring joined(const std::wstring& folder, const std::wstring& name) {
  return folder.empty() || folder.back() == L'\\' ? folder + name : folder + L'\\' + name;
}

// The folder, checked as on Linux: not reached through a way back (its identity and those of
// the folders above it are all different). `expected`: see listFolderOnTheWay.
std::optional<ListableFolder> openListable(const std::string& resolvedHost, const FolderTrailPtr& expected) {
  std::string host = resolvedHost;
  while (host.size() > 3 && isHostSeparator(host.back())) host.pop_back();
  const std::optional<std::wstring> wide = win32::apiPath(host);
  if (!wide) return std::nullopt;
  ListableFolder folder;
  folder.path = *wide;
  const std::optional<Identity> self = identityOf(folder.path);
  if (!self) return std::nullopt;
  folder.self = *self;
  if (expected != nullptr && expected->identity == folder.self) {
    folder.trail = expected;
    return folder;
  }
  // Each folder above it on its path, from the root down.
  std::vector<std::string> above;
  for (std::string part = hostFolderOf(host); part != host && !part.empty() && part != ".";) {
    above.push_back(part);
    const std::string next = hostFolderOf(part);
    if (next == part) break;
    part = next;
  }
  for (auto it = above.rbegin(); it != above.rend(); ++it) {
    const std::optional<std::wstring> path = win32::apiPath(*it);
    const std::optional<Identity> identity = path ? identityOf(*path) : std::nullopt;
    if (!identity) return std::nullopt;
    if (folder.onChain(*identity)) return std::nullopt;
    folder.trail = std::make_shared<const FolderTrail>(FolderTrail{*identity, std::move(folder.trail)});
  }
  if (folder.onChain(folder.self)) return std::nullopt;
  folder.trail = std::make_shared<const FolderTrail>(FolderTrail{folder.self, std::move(folder.trail)});
  return folder;
}

// Whether an entry can itself be listed; for a folder, its identity and whether a link (a
// junction or a symbolic link) leads to it. A plain file costs nothing.
void classifyEntry(const ListableFolder& folder, const WIN32_FIND_DATAW& found, FolderEntry& listed) {
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return;
  const std::wstring path = joined(folder.path, found.cFileName);
  const std::optional<Identity> identity = identityOf(path);
  if (!identity || folder.onChain(*identity)) return;
  listed.isFolder = true;
  listed.identity = *identity;
  listed.throughLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                       (found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT || found.dwReserved0 == IO_REPARSE_TAG_SYMLINK);
}

// Reads the entries (without "." and ".."); with firstOnly, stops at the first one.
std::optional<std::vector<FolderEntry>> readEntries(const ListableFolder& folder, bool firstOnly) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileExW(joined(folder.path, L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                         nullptr, FIND_FIRST_EX_LARGE_FETCH);
  std::vector<FolderEntry> entries;
  if (search == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return entries;  // an empty drive root
    return std::nullopt;
  }
  bool ok = true;
  do {
    const std::wstring_view wideName = found.cFileName;
    if (wideName == L"." || wideName == L"..") continue;
    const std::optional<std::string> utf8 = win32::utf8Of(wideName);
    std::optional<std::string> name = utf8 ? windowsName(*utf8) : std::nullopt;
    if (!name) continue;  // 1252 cannot name it, so the system cannot see it
    FolderEntry& listed = entries.emplace_back();
    listed.name = std::move(*name);
    classifyEntry(folder, found, listed);
    if (firstOnly) break;
  } while (FindNextFileW(search, &found));
  if (!firstOnly && GetLastError() != ERROR_NO_MORE_FILES) ok = false;
  FindClose(search);
  if (!ok) return std::nullopt;
  return entries;
}

}  // namespace

std::unique_ptr<folder_system::OpenFolder> folder_system::open(const std::string& resolvedHost,
                                                               const FolderTrailPtr& expected) {
  return folder_system::openFolderOf(openListable(resolvedHost, expected));
}

}  // namespace platform
