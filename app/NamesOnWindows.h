#pragma once
// Names a Linux family folder can hold and Windows cannot: the archive keeps them, but the
// self-extractor on the relative's Windows refuses them (tools/sfx), so the user is told which
// files to rename before the archive is sent.
#include <string>
#include <vector>

// One line for each file of the archive that Windows cannot unpack under its name, in archive
// order: a name Windows keeps for a device (in any of its folders), or a name equal to an
// earlier one's but for letter case (Windows takes both for one file; the later is refused).
// storedNames: the archive's file names as stored (UTF-8, "/" between folders).
std::vector<std::string> namesWindowsCannotUnpack(const std::vector<std::string>& storedNames);

// The note for the "Done" box, starting with its blank line; empty when every name is fine.
std::string namesOnWindowsNote(const std::vector<std::string>& storedNames);
