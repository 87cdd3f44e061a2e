#pragma once
// A temporary file of the outside programs (zip.exe, corvane-cmd) that a stop of the program
// must not leave behind. On Linux the archive batch is stopped with SIGTERM (the user stopped
// the archive, or Corvane was interrupted) and a terminal's Ctrl-C sends SIGINT; either may come
// while the file is half written. On Windows the console's Ctrl-C, Ctrl-Break and close events
// remove it; a program ended from outside without an event (a job object's termination, as the
// Windows side of stopBatch does) gets no chance to, and Corvane's own clean-up is what is left.
#include <cstddef>
#include <string>

namespace platform {

// Creates a new file from the host path template ("XXXXXX" before suffixLength closing
// characters, as createUniqueHostFile), open for reading and writing. Until release(), the stops
// above remove the file and end the program as they would have. One such file at a time in a
// program. fd() is -1 (and errno set) when it could not be created.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string pathTemplate, std::size_t suffixLength = 0);
  // Removes the file unless it was released.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const { return path_; }
  int fd() const { return fd_; }
  // Closes the descriptor (the file stays until release or destruction); 0 or the errno.
  int close();
  // The file has taken its final name, or is no longer this object's to remove.
  void release();

 private:
  std::string path_;
  int fd_ = -1;
  bool created_ = false;
  bool released_ = false;
};

}  // namespace platform
