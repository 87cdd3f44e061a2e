#pragma once
// The checks of the database fuzz target: the engine alone on the bytes, and what a user relies
// on after a run (every link record its old self, or re-pointed at a file of the same name).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "database/PAFDatabase.h"

namespace fuzzing {

inline constexpr char kFolder[] = "C:\\Family\\";
inline constexpr char kFoundFolder[] = "C:\\Family\\Found\\";

[[noreturn]] void fail(const char* what);

// Link records worth visiting: mediaLinkCount, but never more than the file's bytes could
// hold, so that a count of 2^31 - 1 does not keep the target busy for minutes.
int linksToVisit(const CPAFDatabase& db, std::size_t fileSize);

// Every link, both paths read and looked up in the text tree, and the reports of every owner
// (each path taken as missing, so that every owner is described); the first paths into `paths`.
void readEverything(CPAFDatabase& db, int links, std::vector<std::pair<int, std::string>>& paths);

// Appends, each text a little longer than the last so that the page end comes into reach, and
// links re-pointed at them; what was written must read back.
void appendAndRepoint(CPAFDatabase& db, const std::vector<std::pair<int, std::string>>& paths);

// What a link record looked like, for the comparison after the run.
struct LinkState {
  bool readable = false;
  MediaLinkRecord record{};
  std::optional<std::string> path;  // the first path text, when it is a text of a text page
};

// The link records 1..links; with the file's bytes (data), only texts the run may not
// overwrite count as paths.
std::vector<LinkState> linkStates(CPAFDatabase& db, const std::uint8_t* data, std::size_t size, int links);

// Every link record is its old self, or differs in its path text only, which names the same
// file as before (a path rewritten into the ".\\" form, or a repaired link).
void compareLinks(const std::vector<LinkState>& before, const std::vector<LinkState>& after);

}  // namespace fuzzing
