/*
 * Each stored name is converted to code page 1252 with "\" separators. It is reported either for a
 * folder part Windows keeps for a device, or for a lower-case form that an earlier name already
 * took. The note lists at most twelve of these lines and then gives a count of the rest.
 */
#include "app/NamesOnWindows.h"

#include <unordered_map>

#include "platform/Cp1252.h"
#include "platform/WindowsNames.h"

namespace {

// As many lines as a message box holds well; then how many more.
constexpr std::size_t kLinesShown = 12;

}  // namespace

std::vector<std::string> namesWindowsCannotUnpack(const std::vector<std::string>& storedNames) {
  std::vector<std::string> lines;
  std::unordered_map<std::string, std::string> byFold;  // lower-case name -> the first name so spelt
  for (const std::string& stored : storedNames) {
    // As the user knows it: code page 1252, "\" between folders.
    std::string name = platform::utf8ToAnsi(stored).value_or(stored);
    std::string device;
    // Split on "/" before the separators become "\", stopping at the first device part. If
    // "CON.jpg" is accepted, the device is named "CON", cut at its first ".".
    for (std::size_t start = 0, end = 0; start <= name.size() && device.empty(); start = end + 1) {
      end = name.find('/', start);
      if (end == std::string::npos) end = name.size();
      const std::string part = name.substr(start, end - start);
      if (platform::isWindowsDeviceName(part)) device = part.substr(0, part.find('.'));
    }
    for (char& c : name) c = c == '/' ? '\\' : c;
    if (!device.empty()) {
      lines.push_back(name + ": Windows keeps the name \"" + device + "\" for a device.");
      continue;
    }
    // Names with a device never enter the map, so they never clash with later names.
    const auto [first, isNew] = byFold.emplace(platform::ansiToLower(name), name);
    if (!isNew) lines.push_back(name + ": Windows takes it for " + first->second + " (the names differ only in letter case).");
  }
  return lines;
}

std::string namesOnWindowsNote(const std::vector<std::string>& storedNames) {
  const std::vector<std::string> lines = namesWindowsCannotUnpack(storedNames);
  if (lines.empty()) return "";
  std::string text = "\n\nOn Windows, these files will not unpack:\n\n";
  for (std::size_t k = 0; k < lines.size() && k < kLinesShown; ++k) text += lines[k] + "\n";
  // Fifteen lines show twelve, then "... and 3 more.".
  if (lines.size() > kLinesShown) text += "... and " + std::to_string(lines.size() - kLinesShown) + " more.\n";
  return text +
         "\nTo send the archive to someone who uses Windows, rename these\n"
         "files (and re-point their links in PAF), then run Corvane again.";
}
