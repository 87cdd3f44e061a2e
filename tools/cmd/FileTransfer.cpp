#include "tools/cmd/FileTransfer.h"

#include <array>
#include <cerrno>
#include <string_view>

#include "platform/HostFile.h"
#include "platform/HostPath.h"
#include "platform/TemporaryFile.h"
#include "tools/zip/SelfExtractor.h"

namespace tools::cmd {
namespace {

constexpr std::uint32_t kPermissionBits = 07777;  // set-user, set-group, sticky and rwx for all
constexpr std::string_view kProgramExtension = ".exe";
constexpr std::string_view kTemporaryStem = ".corvane-copy-XXXXXX";
// A zip archive starts with a local file header: "PK\3\4".
constexpr std::array<char, 4> kZipEntrySignature = {'P', 'K', '\3', '\4'};
constexpr std::size_t kBufferSize = 1 << 16;

// Closes a descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset() {
    if (fd_ >= 0) platform::closeHost(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

bool endsWithProgramExtension(std::string_view path) {
  if (path.size() < kProgramExtension.size()) return false;
  const std::string_view tail = path.substr(path.size() - kProgramExtension.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
    if (c != kProgramExtension[i]) return false;
  }
  return true;
}

int openForReading(const std::string& hostPath) { return platform::openHostFile(hostPath, platform::HostOpen::read); }

bool startsWithZipEntry(const std::string& hostPath) {
  const Descriptor fd(openForReading(hostPath));
  if (fd.get() < 0) return false;
  std::array<char, kZipEntrySignature.size()> head{};
  return platform::readAtHost(fd.get(), 0, head.data(), head.size()) && head == kZipEntrySignature;
}

// Appends all of the source to the target; 0 or the errno.
int appendFile(int source, int target) {
  std::array<char, kBufferSize> buffer{};
  for (;;) {
    const long long got = platform::readHost(source, buffer.data(), buffer.size());
    if (got < 0) return errno;
    if (got == 0) return 0;
    if (!platform::writeAllHost(target, std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
      return errno != 0 ? errno : EIO;
    }
  }
}

// A failure (a damaged archive, an offset past 4 GiB that no longer fits) leaves the
// concatenation as it is: still a working self-extractor, which finds its archive by itself.
void adjustSelfExtractor(const std::string& hostPath) {
  const Descriptor file(platform::openHostFile(hostPath, platform::HostOpen::update));
  if (file.get() >= 0) tools::zip::adjustSelfExtractorOffsets(file.get());
}

}  // namespace

int concatenateFiles(const std::vector<std::string>& hostSources, const std::string& hostTarget) {
  std::vector<int> sources;
  const auto closeSources = [&sources] {
    for (int fd : sources) platform::closeHost(fd);
  };
  for (const std::string& source : hostSources) {
    const int fd = openForReading(source);
    if (fd < 0) {
      const int error = errno;
      closeSources();
      return error;
    }
    sources.push_back(fd);
  }

  const bool program = endsWithProgramExtension(hostTarget);
  // The temporary file of a program keeps the target's extension.
  const std::string suffix = program ? std::string(kProgramExtension) : std::string();
  // Removed on every way out, also when the batch is stopped while it is written.
  platform::TemporaryFile temporary(
      platform::appendHostName(platform::hostFolderOf(hostTarget), std::string(kTemporaryStem) + suffix), suffix.size());
  if (temporary.fd() < 0) {
    const int error = errno;
    closeSources();
    return error;
  }

  int error = 0;
  for (int source : sources) {
    if (error == 0) error = appendFile(source, temporary.fd());
  }
  closeSources();
  if (error == 0) error = temporary.close();
  const std::string& path = temporary.path();
  if (error == 0 && program && hostSources.size() >= 2 && startsWithZipEntry(hostSources.back()) &&
      !startsWithZipEntry(hostSources.front())) {
    adjustSelfExtractor(path);
  }
  if (error == 0) error = platform::setHostFileMode(path, platform::newHostFileMode(program));
  if (error == 0) error = platform::renameHostFile(path, hostTarget);
  if (error == 0) temporary.release();
  return error;
}

int moveFile(const std::string& hostSource, const std::string& hostTarget) {
  const int renamed = platform::renameHostFile(hostSource, hostTarget);
  if (renamed != EXDEV) return renamed;
  const std::optional<platform::HostFileStatus> status = platform::hostFileStatus(hostSource, false);
  if (!status) return errno;
  if (status->kind != platform::HostFileKind::regular) return EXDEV;
  if (const int error = concatenateFiles({hostSource}, hostTarget); error != 0) return error;
  platform::setHostFileMode(hostTarget, status->mode & kPermissionBits);  // the file keeps its mode, as a rename would
  return platform::removeHostFile(hostSource);
}

}  // namespace tools::cmd
