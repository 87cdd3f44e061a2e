// What both systems' text files share: the fault hook's say, and the file written whole.
#include "platform/TextFile.h"

#include <algorithm>
#include <string>

#include "platform/File.h"
#include "platform/FileFaults.h"

namespace platform {
namespace {

constexpr char kScratchSuffix[] = ".partial";

}  // namespace

std::size_t TextFileWriter::reaching(std::size_t size) const {
  if (size == 0 || !textFaultHook()) return size;
  return std::min(size, textFaultHook()(static_cast<std::int64_t>(written_), size));
}

bool TextFileWriter::writeWhole(std::string_view windowsPath, std::string_view text) {
  return writeWholeAs(windowsPath, text, false);
}

bool TextFileWriter::writeWholeBytes(std::string_view windowsPath, std::string_view bytes) {
  return writeWholeAs(windowsPath, bytes, true);
}

bool TextFileWriter::writeWholeAs(std::string_view windowsPath, std::string_view text, bool asIs) {
  const std::string scratch = std::string(windowsPath) + kScratchSuffix;
  // One left by a run that was stopped is ours to replace; a link or FIFO there is only removed.
  deleteFile(scratch);
  std::unique_ptr<TextFileWriter> file = createNew(scratch);
  if (file == nullptr) return false;
  file->asIs_ = asIs;
  const bool written = file->write(text) && file->close();
  if (written && renameFile(scratch, windowsPath)) return true;
  file.reset();
  deleteFile(scratch);
  return false;
}

}  // namespace platform
