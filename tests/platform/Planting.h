#pragma once
// Things a test plants where the system is about to write or read, each system its own way.
// Each gives false when this system has no such thing (the case is then left out).
#include <filesystem>

namespace platform::testing {

// A symbolic link to a file (which need not exist).
bool plantFileLink(const std::filesystem::path& at, const std::filesystem::path& target);
// A FIFO, which would make an open wait for its other end.
bool plantFifo(const std::filesystem::path& at);

}  // namespace platform::testing
