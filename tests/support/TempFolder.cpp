/*
 * TempFolder claims a folder with a random name under the system's temporary folder, writes files
 * below it and deletes it all when destroyed. TempPrefix owns one TempFolder, adds dosdevices and
 * drive_x folders to it, and points the platform at it. It does so when constructed and again
 * after each drive mapping, and points back at the default prefix when destroyed. host() maps
 * Windows paths onto the drive folders.
 */
#include "tests/support/TempFolder.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#include "platform/WinPath.h"

namespace fs = std::filesystem;

namespace corvane::testing {
namespace {

// Names in tests are UTF-8 on both systems (a narrow path on Windows would be the ANSI code page).
fs::path utf8Path(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

}  // namespace

// A file that cannot be opened leaves the stream failed, so the iterator range is empty and so is
// the result.
std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TempFolder::TempFolder() {
  // The system's folder for temporary files ($TMPDIR, else /tmp; on Windows %TEMP%), and a new
  // folder in it that nobody else has: create_directory is false when the name is taken.
  std::error_code error;
  // The error_code form does not throw; any failure falls back to /tmp.
  fs::path base = fs::temp_directory_path(error);
  if (error) base = "/tmp";
  std::random_device seed;
  std::mt19937_64 random(seed());
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Up to 100 names of six characters from 36 letters and digits are tried before giving up.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "corvane-";
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    // create_directory is false for an existing name, so a folder made by another process is never
    // taken over.
    if (fs::create_directory(base / name, error) && !error) {
      path_ = base / name;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder in " + base.string());
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Tests may leave folders without write or list permission behind; give them back first.
  for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Symlinks are skipped because fs::permissions follows links, and would otherwise change a
    // target outside the folder.
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  // The iterator does not visit the root itself, so its permissions are restored separately.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  // With an error_code, remove_all does not throw, so a destructor cannot throw from here.
  fs::remove_all(path_, ignored);
}

fs::path TempFolder::writeFile(const std::string& relative, const std::string& bytes) const {
  fs::path file = path_ / utf8Path(relative);
  // Unlike the destructor, this throws on a failure to create parent folders.
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file;
}

fs::path TempFolder::makeFolder(const std::string& relative) const {
  fs::path folder = path_ / utf8Path(relative);
  fs::create_directories(folder);
  return folder;
}

TempPrefix::TempPrefix() {
  root_.makeFolder("dosdevices");
  reload();
}

// The body runs before root_ is destroyed, so the platform is pointed away while the prefix folder
// still exists.
TempPrefix::~TempPrefix() { platform::useDefaultWinePrefix(); }

fs::path TempPrefix::addDrive(char letter) {
  // The folder name is lower case for either case of letter, so 'C' and 'c' share drive_c.
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  fs::path folder = root_.makeFolder(std::string("drive_") + lower);
  mapDrive(letter, folder);
  return folder;
}

fs::path TempPrefix::host(const std::string& windowsPath) const {
  // "C:" alone is accepted and gives the drive folder itself.
  if (windowsPath.size() < 2 || windowsPath[1] != ':') throw std::invalid_argument("needs a drive: " + windowsPath);
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(windowsPath[0])));
  fs::path result = root_.path() / (std::string("drive_") + lower);
  std::string rest = windowsPath.substr(2);
  std::string part;
  // The appended separator flushes the last part. Empty parts from leading or doubled separators
  // are dropped, so "C:\\Family\\\\tree.paf" gives drive_c/Family/tree.paf.
  for (char c : rest + "\\") {
    if (c == '\\' || c == '/') {
      if (!part.empty()) result /= utf8Path(part);
      part.clear();
    } else {
      part += c;
    }
  }
  return result;
}

fs::path TempPrefix::writeFile(const std::string& windowsPath, const std::string& bytes) const {
  fs::path file = host(windowsPath);
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file;
}

void TempPrefix::reload() const { platform::useWinePrefix(root_.path().string()); }

}  // namespace corvane::testing
