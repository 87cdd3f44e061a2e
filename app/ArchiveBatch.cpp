#include "app/ArchiveBatch.h"

#include <cstdint>
#include <cstdio>
#include <random>

std::string newRunMark() {
  std::random_device source;
  const std::uint32_t value = static_cast<std::uint32_t>(source());
  char mark[9];
  std::snprintf(mark, sizeof mark, "%08x", static_cast<unsigned>(value));
  return mark;
}

ScratchNames scratchNamesOf(const std::string& runMark) {
  ScratchNames names;
  names.list = "1kvr4958-" + runMark + ".fl";
  names.batch = "1kvr4958-" + runMark + ".bat";
  names.archiveStem = "1kvr4959-" + runMark;
  names.intermediate = names.archiveStem + ".zip";
  names.marker = "1kvr4960-" + runMark + ".ef";
  return names;
}

std::string archiveBatchText(const std::string& databaseFolder, const std::string& zipProgramPath,
                             const std::string& stubProgramPath, const std::string& archiveBasePath,
                             bool selfExtracting, const ScratchNames& names) {
  std::string batch = "@echo on\n";
  batch += "cd \"" + databaseFolder + "\"\n";
  batch += "\"" + zipProgramPath + "\" " + names.archiveStem + " -@ <" + names.list + "\n";
  if (selfExtracting) {
    batch += "copy \"" + stubProgramPath + "\"/b+" + names.intermediate + "/b \"" + archiveBasePath + ".exe\"\n";
  } else {
    batch += "move " + names.intermediate + " \"" + archiveBasePath + ".zip\"\n";
  }
  batch += "echo 44 >" + names.marker;
  return batch;
}
