#pragma once
// What a multimedia link record (its layout in Records.h) means: who owns it, whether its slot
// holds a link at all, and re-pointing it at the path text of another file. The collection,
// the report texts and the link repair all ask here.
#include <initializer_list>
#include <string_view>

#include "database/Records.h"

class CPAFDatabase;

namespace paf {

// MediaLinkRecord::ownerType, read unsigned: what kind of record ownerNumber numbers.
constexpr unsigned kOwnerIndividual = 100;  // RIN
constexpr unsigned kOwnerMarriage = 102;    // MRIN
constexpr unsigned kOwnerSource = 129;      // source number
constexpr unsigned kOwnerUnread = 131;      // a code PAF stores and Corvane does not read further
constexpr unsigned kOwnerCitation = 132;    // citation number

}  // namespace paf

// Whether the slot holds a link: an owner type and a path text. Empty slots (owner type 0, or
// no path text) name no file and are passed over.
inline bool isLink(const MediaLinkRecord& link) { return link.ownerType != 0 && link.pathText != 0; }

// Which of a link record's two path texts a re-pointing changes.
enum class LinkPath { kFirst, kSecond };

// Points link record `number`, whose bytes the caller read into `link`, at a kind-5 path text
// and writes the record back: the first text of `reusable` that the text tree holds (looked up
// in order; a new text goes where the last look-up ended), else a new text holding `added`. A
// new text is not linked into the tree, so a later call does not find it and adds its own.
// link.pathText (with LinkPath::kSecond link.secondPathText) changes only when a text was found
// or stored. False when no text could be had (`added` longer than paf::kMaxStoredText, or the
// database could not take it) or the record did not reach the file; the database then refuses
// later writes, and its WriteFailed tells.
bool repointLink(CPAFDatabase& db, int number, MediaLinkRecord& link, std::initializer_list<std::string_view> reusable,
                 std::string_view added, LinkPath which = LinkPath::kFirst);
