// Files on Linux: other processes that take no lock, links and FIFOs.
#include "platform/File.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/platform/FileTestSupport.h"

namespace platform {
namespace {

// Another process that opens the file the way a program without locks does, and keeps it open
// until released.
class OtherProcess {
 public:
  OtherProcess(const fs::path& file, int accessMode) {
    int ready[2];
    int release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      const int fd = open(file.c_str(), accessMode);
      const char status = fd >= 0 ? 'y' : 'n';
      if (write(ready[1], &status, 1) != 1) _exit(2);
      char ignored;
      while (read(release[0], &ignored, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char status = 'n';
    opened_ = pid_ > 0 && read(ready[0], &status, 1) == 1 && status == 'y';
    close(ready[0]);
  }
  ~OtherProcess() {
    if (release_ >= 0) close(release_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;
  bool opened() const { return opened_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool opened_ = false;
};

TEST_F(FileTest, WriterIsRefusedWhileAnotherProcessHoldsTheFileOpenForWriting) {
  struct Case {
    const char* what;
    int accessMode;
    bool writerRefused;
  };
  const Case cases[] = {
      {"read-only", O_RDONLY, false},
      {"write-only", O_WRONLY, true},
      {"read-write", O_RDWR, true},
  };
  for (const Case& c : cases) {
    OtherProcess other(tree_, c.accessMode);
    ASSERT_TRUE(other.opened()) << c.what;
    EXPECT_EQ(File::openExisting(kTree, true) == nullptr, c.writerRefused) << c.what;
    EXPECT_TRUE(File::openExisting(kTree, false)) << c.what << ": readers are never refused";
  }
  EXPECT_TRUE(File::openExisting(kTree, true)) << "the other process has gone";
}

// Linux: a link to a file is the file; a FIFO is no file (and opening it must not wait for a
// writer).
TEST_F(FileTest, LinksLeadToTheFileAndFifosAreNoFiles) {
  ASSERT_EQ(mkfifo(prefix_.host("C:\\Family\\pipe").c_str(), 0600), 0);
  fs::create_symlink(tree_, prefix_.host("C:\\Family\\link.paf"));
  EXPECT_TRUE(fileExists("C:\\Family\\link.paf"));
  EXPECT_FALSE(fileExists("C:\\Family\\pipe"));
}

}  // namespace
}  // namespace platform
