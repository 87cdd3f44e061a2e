// Windows: links through CreateSymbolicLinkW (the C++ library of MinGW makes none; Wine 8 makes
// none either, so there the link cases are left out); FIFOs do not exist in the file namespace
// (pipes live in \\.\pipe\).
#include "tests/platform/Planting.h"

#include <windows.h>

namespace platform::testing {

bool plantFileLink(const std::filesystem::path& at, const std::filesystem::path& target) {
  // Wine 8 says yes and makes nothing: only a link that is there counts.
  if (!CreateSymbolicLinkW(at.wstring().c_str(), target.wstring().c_str(), 0)) return false;
  const DWORD attributes = GetFileAttributesW(at.wstring().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool plantFifo(const std::filesystem::path& at) {
  (void)at;
  return false;
}

}  // namespace platform::testing
