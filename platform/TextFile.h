#pragma once
// Files written for people or for the command interpreter, in text mode: each "\n" is stored
// as CR LF.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {

class TextFileWriter {
 public:
  ~TextFileWriter();  // closes
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  // Creates or empties the file; nullptr when it cannot be created. Never waits: a FIFO, a
  // socket, a folder or a block device is refused, and so is a symbolic link in the file's
  // place (a planted link must not send the text over a file elsewhere). A character device
  // such as a printer or a null device is written to as it is.
  static std::unique_ptr<TextFileWriter> create(std::string_view windowsPath);

  // Creates a new regular file that nobody else has at that path: nullptr when anything
  // (a file, a link, a FIFO) already stands there. For scratch files a run makes for itself.
  static std::unique_ptr<TextFileWriter> createNew(std::string_view windowsPath);

  // Writes the file whole or not at all: the text goes into a new scratch file beside it
  // (windowsPath + ".partial", made afresh as createNew makes a file, never through a link or
  // into a FIFO), which is flushed to the disk and only then renamed over windowsPath. True
  // when the file holds the whole text; otherwise the file is as it was and no scratch file
  // is left.
  static bool writeWhole(std::string_view windowsPath, std::string_view text);
  // The same for a file in a format of its own (a GEDCOM file rewritten): the bytes are stored
  // as they are, no "\n" made CR LF. The text hook of FileFaults.h applies as to text.
  static bool writeWholeBytes(std::string_view windowsPath, std::string_view bytes);

  // Appends text, "\n" becoming CR LF. False once any write has failed.
  bool write(std::string_view text);
  // Flushes and closes; false when anything written was lost.
  bool close();

 private:
  explicit TextFileWriter(int fd) : fd_(fd) {}
  // How many bytes of the next write reach the file, as FileFaults.h's text hook has it.
  std::size_t reaching(std::size_t size) const;

  // Writes `text` as write() does, or as it is when asIs_.
  static bool writeWholeAs(std::string_view windowsPath, std::string_view text, bool asIs);

  int fd_;
  bool asIs_ = false;  // bytes stored as they are (writeWholeBytes)
  bool ok_ = true;
  std::uint64_t written_ = 0;  // bytes stored so far
};

}  // namespace platform
