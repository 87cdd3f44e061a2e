#pragma once
// A temporary file that a stop of the program must not leave behind. The archive batch is
// stopped with SIGTERM (the user stopped the archive, or Corvane was interrupted) and a
// terminal's Ctrl-C sends SIGINT; either may come while the file is half written.
#include <string>

namespace tools {

// Creates a new file from the template (mkostemps: "XXXXXX" before suffixLength closing
// characters), open for writing. Until release(), SIGTERM and SIGINT remove the file and end
// the program as the signal would have. One such file at a time in a program.
// fd() is -1 (and errno set) when it could not be created.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string pathTemplate, int suffixLength = 0);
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

}  // namespace tools
