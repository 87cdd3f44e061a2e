/*
 * Tidies, splits, joins and resolves host paths, and finds the host path for Windows names whose
 * letter case may differ from the disk's. locateOnHost first tries the exact spelling with one
 * lstat. Only when that fails with ENOENT does it walk the names one folder at a time, asking
 * FolderNames's kept readings just for names missing as spelled.
 */
#include "platform/HostPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/WinPath.h"
#include "platform/posix/FolderNames.h"

namespace platform {

std::string currentHostFolder() {
  std::string buffer(256, '\0');
  for (;;) {
    // getcwd fails with ERANGE while the buffer is too small, so the buffer doubles until the path
    // fits.
    if (getcwd(buffer.data(), buffer.size()) != nullptr) {
      buffer.resize(buffer.find('\0'));
      return buffer;
    }
    if (errno != ERANGE) return {};
    buffer.assign(buffer.size() * 2, '\0');
  }
}

// The work is purely textual: ".." drops the previous part without following links, and ".." at
// the root stays there. With the current folder "/home", "x/./y/../z" gives "/home/x/z". An
// unreadable current folder gives an empty text.
std::string tidyHostPath(std::string_view path) {
  std::string absolute;
  if (path.empty() || path.front() != '/') {
    absolute = currentHostFolder();
    if (absolute.empty()) return {};
    absolute += '/';
  }
  absolute += path;

  std::vector<std::string_view> parts;
  std::string_view rest = absolute;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) return "/";
  std::string tidy;
  for (std::string_view part : parts) {
    tidy += '/';
    tidy += part;
  }
  return tidy;
}

std::string appendHostName(std::string_view folder, std::string_view name) {
  std::string joined(folder);
  // An empty folder gives "/name".
  if (joined.empty() || joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

}  // namespace platform

namespace platform {

bool isHostSeparator(char c) { return c == '/'; }

std::string hostFolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // For example, "a" gives ".", "/a" gives "/", and "/a/b" gives "/a".
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

// With no slash, rfind's npos plus one wraps to 0 and the whole path is returned.
std::string hostLastName(std::string_view path) { return std::string(path.substr(path.rfind('/') + 1)); }

std::string realHostPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string result(resolved);
  std::free(resolved);
  return result;
}

std::string realHostPathOfOpen(int fd) {
  // The system's own record of what the descriptor opened, every link resolved.
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string buffer(4096, '\0');
  const ssize_t length = readlink(link.c_str(), buffer.data(), buffer.size());
  // A length equal to the buffer may be cut short. Texts not starting with '/', such as those of
  // pipes and sockets, are not paths.
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size() || buffer.front() != '/') return {};
  buffer.resize(static_cast<std::size_t>(length));
  return buffer;
}

bool hostPathLeads(std::string_view folder, std::string_view path) {
  if (folder.empty()) return false;
  if (folder == "/") return !path.empty() && path.front() == '/';
  // "/a" leads "/a" and "/a/b" but not "/ab".
  return path.substr(0, folder.size()) == folder && (path.size() == folder.size() || path[folder.size()] == '/');
}

// names and ansiNames run in parallel, one entry per step. lstat lets a final link be found
// without being followed. Any error other than ENOENT, such as EACCES, gives nullopt without a
// look through names.
std::optional<std::string> locateOnHost(const std::string& folder, const std::vector<std::string>& names,
                                        const std::vector<std::string>& ansiNames, bool lastMayBeAbsent) {
  // Every name spelled exactly as on disk: one look at the disk.
  std::string host = folder;
  for (const std::string& name : names) host = appendHostName(host, name);
  struct stat status {};
  if (lstat(host.c_str(), &status) == 0) return host;
  if (errno != ENOENT) return std::nullopt;

  // Some name differs in case (or is absent): walk the names, looking through a folder's names
  // (read once and kept, see FolderNames.h) only where its exact name is missing.
  host = folder;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string exact = appendHostName(host, names[i]);
    if (lstat(exact.c_str(), &status) == 0) {
      host = std::move(exact);
      continue;
    }
    if (errno != ENOENT) return std::nullopt;
    const CaseMatch found = findIgnoringCase(host, ansiNames[i]);
    // More than one entry equal but for case gives nothing rather than a guess.
    if (found.ambiguous) return std::nullopt;
    if (found.name) {
      host = appendHostName(host, *found.name);
    } else if (lastMayBeAbsent && i + 1 == names.size()) {
      host = std::move(exact);
    } else {
      return std::nullopt;
    }
  }
  return host;
}

}  // namespace platform
