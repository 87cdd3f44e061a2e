#include "platform/Folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

#include "platform/FolderSystem.h"
#include "platform/HostPath.h"
#include "platform/WinPath.h"

namespace platform {
namespace {

// statfs f_type of file systems that show the kernel rather than files: listing them means
// wandering through /proc, /sys and their like, so they are never listed.
constexpr std::array<std::uint64_t, 19> kPseudoFileSystems = {
    0x9fa0,      // proc
    0x62656572,  // sysfs
    0x27e0eb,    // cgroup
    0x63677270,  // cgroup2
    0x1cd1,      // devpts
    0x64626720,  // debugfs
    0x74726163,  // tracefs
    0x73636673,  // securityfs
    0x6165676c,  // pstore
    0xcafe4a11,  // bpf
    0x62656570,  // configfs
    0x65735543,  // fusectl
    0x19800202,  // mqueue
    0x0187,      // autofs (a mount point not yet mounted)
    0x42494e4d,  // binfmt_misc
    0xde5e81e4,  // efivarfs
    0xf97cff8c,  // selinuxfs
    0x6e736673,  // nsfs
    0x67596969,  // rpc_pipefs
};
// devtmpfs reports itself as tmpfs; only the mount table tells the two apart.
constexpr std::uint64_t kTmpfsMagic = 0x01021994;
constexpr std::string_view kDevtmpfsName = "devtmpfs";

using Identity = FolderIdentity;

Identity identityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// Whether the device is mounted as devtmpfs, from /proc/self/mountinfo
// ("36 35 0:5 / /dev rw,nosuid - devtmpfs udev rw"). Asked only for tmpfs devices and kept,
// so a search through /tmp reads the table once.
bool isDevtmpfs(std::uint64_t device) {
  static std::mutex mutex;
  static std::map<std::uint64_t, bool> known;
  std::lock_guard<std::mutex> lock(mutex);
  if (const auto found = known.find(device); found != known.end()) return found->second;

  bool devtmpfs = false;
  if (FILE* table = std::fopen("/proc/self/mountinfo", "re")) {
    const auto dev = static_cast<dev_t>(device);
    const std::string wanted = std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
    char line[4096];
    while (!devtmpfs && std::fgets(line, sizeof line, table) != nullptr) {
      const std::string_view text = line;
      // Fields: mount id, parent id, major:minor, ...; after " - " the file system type.
      const std::size_t first = text.find(' ');
      const std::size_t second = first == std::string_view::npos ? first : text.find(' ', first + 1);
      const std::size_t third = second == std::string_view::npos ? second : text.find(' ', second + 1);
      if (third == std::string_view::npos || text.substr(second + 1, third - second - 1) != wanted) continue;
      const std::size_t dash = text.find(" - ");
      if (dash == std::string_view::npos) continue;
      const std::string_view type = text.substr(dash + 3, text.find(' ', dash + 3) - (dash + 3));
      devtmpfs = type == kDevtmpfsName;
    }
    std::fclose(table);
  }
  known.emplace(device, devtmpfs);
  return devtmpfs;
}

bool isPseudo(const struct statfs& fileSystem, std::uint64_t device) {
  const auto type = static_cast<std::uint64_t>(static_cast<std::uint32_t>(fileSystem.f_type));
  if (std::find(kPseudoFileSystems.begin(), kPseudoFileSystems.end(), type) != kPseudoFileSystems.end()) return true;
  return type == kTmpfsMagic && isDevtmpfs(device);
}

bool onTrail(const FolderTrail* trail, const Identity& identity) {
  for (; trail != nullptr; trail = trail->above.get()) {
    if (trail->identity == identity) return true;
  }
  return false;
}

// A folder opened for listing after the checks: not on a pseudo file system, and not reached
// through a way back (its identity and those of the folders above it on the way down are all
// different).
struct ListableFolder {
  int fd = -1;
  std::string host;
  Identity self;
  FolderTrailPtr trail;  // itself, then the folders above it on the way down
  ListableFolder() = default;
  ListableFolder(const ListableFolder&) = delete;
  ListableFolder& operator=(const ListableFolder&) = delete;
  ListableFolder(ListableFolder&& other) noexcept
      : fd(std::exchange(other.fd, -1)), host(std::move(other.host)), self(other.self), trail(std::move(other.trail)) {}
  ~ListableFolder() {
    if (fd >= 0) close(fd);
  }
  bool onChain(const Identity& identity) const { return onTrail(trail.get(), identity); }
};

// Opens the folder for listing. `expected` is the trail it had when a listing met it, or null:
// when the folder opened is still the one met there, its checks were made then, against the
// folders above it, and are not made again; otherwise every folder on its host path is looked
// at.
std::optional<ListableFolder> openListable(const std::string& resolvedHost, const FolderTrailPtr& expected) {
  ListableFolder folder;
  folder.host = resolvedHost;
  while (folder.host.size() > 1 && folder.host.back() == '/') folder.host.pop_back();
  folder.fd = open(folder.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder.fd < 0) return std::nullopt;
  struct stat status {};
  if (fstat(folder.fd, &status) != 0) return std::nullopt;
  folder.self = identityOf(status);
  if (expected != nullptr && expected->identity == folder.self) {
    folder.trail = expected;
    return folder;
  }
  struct statfs fileSystem {};
  if (fstatfs(folder.fd, &fileSystem) != 0 || isPseudo(fileSystem, folder.self.device)) return std::nullopt;

  // Each leading part of the path ("/", "/p", "/p/drive_c", ...), looked at as the path
  // itself goes, through any symbolic links on the way.
  const std::string& host = folder.host;
  for (std::size_t slash = 0; host != "/" && slash != std::string::npos; slash = host.find('/', slash + 1)) {
    const std::string above = slash == 0 ? std::string("/") : host.substr(0, slash);
    if (stat(above.c_str(), &status) != 0) return std::nullopt;
    const Identity identity = identityOf(status);
    if (folder.onChain(identity)) return std::nullopt;
    folder.trail = std::make_shared<const FolderTrail>(FolderTrail{identity, std::move(folder.trail)});
  }
  if (folder.onChain(folder.self)) return std::nullopt;
  folder.trail = std::make_shared<const FolderTrail>(FolderTrail{folder.self, std::move(folder.trail)});
  return folder;
}

// Whether an entry can itself be listed; for a folder, its identity and whether a link leads to
// it. A plain file costs nothing: d_type says so. Folders and links are looked at once, since a
// folder may be a mount point of a pseudo file system or a bind mount of a folder above, and a
// link may lead anywhere.
void classifyEntry(const ListableFolder& folder, unsigned char type, const char* name, FolderEntry& listed) {
  if (type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN) return;
  struct stat status {};
  if (fstatat(folder.fd, name, &status, AT_NO_AUTOMOUNT) != 0 || !S_ISDIR(status.st_mode)) return;
  // A folder without read access cannot be listed either.
  if (faccessat(folder.fd, name, R_OK, AT_EACCESS) != 0) return;
  const Identity identity = identityOf(status);
  if (folder.onChain(identity)) return;
  if (identity.device != folder.self.device) {  // another file system: perhaps a pseudo one
    struct statfs fileSystem {};
    const std::string path = appendHostName(folder.host, name);
    if (statfs(path.c_str(), &fileSystem) != 0 || isPseudo(fileSystem, identity.device)) return;
  }
  listed.isFolder = true;
  listed.identity = identity;
  if (type == DT_UNKNOWN) {
    struct stat link {};
    listed.throughLink = fstatat(folder.fd, name, &link, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0 ||
                         S_ISLNK(link.st_mode);
  } else {
    listed.throughLink = type == DT_LNK;
  }
}

// Reads the entries (without "." and ".."); with firstOnly, stops at the first one. The folder's
// own descriptor is read, in batches of kListingBatch bytes: a folder is listed once.
constexpr std::size_t kListingBatch = 64 * 1024;
// Room made at once: most folders hold fewer entries, and their listing grows no further.
constexpr std::size_t kEntriesAtFirst = 32;

std::optional<std::vector<FolderEntry>> readEntries(ListableFolder& folder, bool firstOnly) {
  static thread_local std::unique_ptr<char[]> batch;
  if (batch == nullptr) batch = std::make_unique_for_overwrite<char[]>(kListingBatch);
  std::vector<FolderEntry> entries;
  entries.reserve(kEntriesAtFirst);
  while (true) {
    const ssize_t got = getdents64(folder.fd, batch.get(), kListingBatch);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    for (ssize_t at = 0; at < got;) {
      // The record's fixed part copied out (records in the batch are not aligned for the
      // struct); its name read where it lies, up to its end within the record.
      dirent64 entry{};
      const char* record = batch.get() + at;
      const std::size_t left = static_cast<std::size_t>(got - at);
      constexpr std::size_t kFixed = offsetof(dirent64, d_name);
      if (left < kFixed) return std::nullopt;
      std::memcpy(&entry, record, kFixed);
      if (entry.d_reclen <= kFixed || entry.d_reclen > left) return std::nullopt;
      at += entry.d_reclen;
      const std::size_t nameRoom = entry.d_reclen - kFixed;
      const char* nameStart = record + kFixed;
      const void* end = std::memchr(nameStart, '\0', nameRoom);
      if (end == nullptr) return std::nullopt;
      const std::string_view hostName(nameStart, static_cast<std::size_t>(static_cast<const char*>(end) - nameStart));
      if (hostName == "." || hostName == "..") continue;
      std::optional<std::string> name = windowsName(hostName);
      if (!name) continue;  // Windows cannot name it, so the system cannot see it
      FolderEntry& listed = entries.emplace_back();
      listed.name = std::move(*name);
      classifyEntry(folder, entry.d_type, nameStart, listed);
      if (firstOnly) return entries;
    }
  }
  return entries;
}

}  // namespace

std::unique_ptr<folder_system::OpenFolder> folder_system::open(const std::string& resolvedHost,
                                                               const FolderTrailPtr& expected) {
  return folder_system::openFolderOf(openListable(resolvedHost, expected));
}

}  // namespace platform
