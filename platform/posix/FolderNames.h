#pragma once
// The folder-name cache behind the case-insensitive resolution of Windows paths (see
// platform/FolderNames.h). Used only within platform/posix/.
//
// A folder's names are read once and kept, keyed by the folder's host path, together with
// the folder's stamp at the reading (device, inode, modification and change times). A kept
// reading answers a look-up only while all of this holds:
// - the stamp is the folder's stamp now (one stat per look-up): a name made, renamed or removed
//   there by anybody, and a folder replaced by another, change it;
// - Corvane has not itself made, renamed or removed a name in that folder since (forgetFolderOf
//   is called by every write of this layer);
// - the program has not waited for the user since (forgetFolderNames).
// A name found in a reading is looked at once more on the disk (a name that is gone after all
// reads the folder again). A file system stamps a change in steps (FAT: two seconds), so a
// change made in the same step as the one before it can leave the stamp as it was: a reading
// taken within a step of the folder's last change is unsettled, and the first look-up it would
// answer after the one it was read for reads the folder once more. So a folder is read at most
// twice per change to it (and once more for a kept name found gone), and the time stays in
// proportion to the names looked for. What stays open: a name made by another program after
// that second reading, in the same stamp step as the folder's change before it, is seen from
// the folder's next change or the next wait for the user on.
//
// Memory: a name kept takes about 140 bytes; at most kMaxFolderNames names (about 75 MB) are
// kept, and beyond that the folders read longest ago are forgotten (the folder just read is
// always kept, however large). The whole cache goes at each wait for the user, so it lives no
// longer than a run's step.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t kMaxFolderNames = std::size_t{1} << 19;

// The entry of the host folder equal to the 1252 name ignoring letter case: none, the one, or
// (ambiguous) more than one. Entries without a Windows name (see windowsName) do not count.
struct CaseMatch {
  std::optional<std::string> name;
  bool ambiguous = false;
};
CaseMatch findIgnoringCase(const std::string& hostFolder, std::string_view ansiName);

// Corvane made, renamed or removed the host path's name: its folder's kept names go. errno is
// left as it was.
void forgetFolderOf(std::string_view hostPath);

}  // namespace platform
