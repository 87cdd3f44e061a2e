#pragma once
// Names Windows keeps for itself. Header-only and without dependencies: Corvane warns about a
// name that the self-extractor (tools/sfx, a program of its own) will refuse, and both must
// judge a name by this one rule.
#include <string_view>

namespace platform {

// A file or folder name Windows takes for a device: CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9,
// CONIN$ and CONOUT$, in any letter case, alone or with any extension ("Con.jpg", "aux.tar.gz").
// Such a file cannot be made on Windows: opening it opens the device.
constexpr bool isWindowsDeviceName(std::string_view name) {
  const std::string_view stem = name.substr(0, name.find('.'));
  // stem equals word (upper case; '#' stands for a digit 1-9), ignoring letter case.
  const auto is = [stem](std::string_view word) {
    if (stem.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      const char c = stem[i] >= 'a' && stem[i] <= 'z' ? static_cast<char>(stem[i] - 'a' + 'A') : stem[i];
      if (word[i] == '#' ? c < '1' || c > '9' : c != word[i]) return false;
    }
    return true;
  };
  return is("CON") || is("PRN") || is("AUX") || is("NUL") || is("COM#") || is("LPT#") || is("CONIN$") || is("CONOUT$");
}

}  // namespace platform
