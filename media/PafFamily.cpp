#include "media/PafFamily.h"

#include <algorithm>
#include <utility>

#include "media/FileList.h"
#include "media/PathParts.h"
#include "media/Reports.h"
#include "platform/Cp1252.h"

namespace {

// The stored path of a path text; nullopt when there is none, it cannot be read or is empty.
std::optional<std::string> storedPathOf(CPAFDatabase& database, std::int32_t pathText) {
  if (pathText == 0) return std::nullopt;
  TextRecord text;
  const char* stored = database.GetText(pathText, &text);
  if (stored == nullptr || *stored == '\0') return std::nullopt;
  return std::string(stored);
}

constexpr char kNoIndividuals[] = "it has no individuals yet";

}  // namespace

std::unique_ptr<PafFamily> PafFamily::open(const std::string& path, std::string& why) {
  auto database = std::make_unique<CPAFDatabase>();
  const std::u16string widePath = platform::ansiToWideText(path);
  if (database->Open(widePath.c_str(), false) != CPAFDatabase::kOpened) {
    why = CPAFDatabase::OpenFailureText(database->LastOpenFailure());
    return nullptr;
  }
  IndividualRecord first;
  if (!database->ReadIndividual(&first, 1)) {
    why = kNoIndividuals;
    return nullptr;
  }
  return std::make_unique<PafFamily>(std::move(database), path);
}

PafFamily::PafFamily(std::unique_ptr<CPAFDatabase> database, std::string path)
    : database_(std::move(database)), path_(std::move(path)) {}

int PafFamily::lastLink() const {
  // mediaLinkCount comes from the file: numbers above the last one with a page cannot be read,
  // and a count of 2^31 - 1 must neither keep the run busy for minutes nor overflow a walk.
  const int count = database_->header.mediaLinkCount;  // a copy: the header is packed
  return std::min(count, database_->MediaLinkSlots());
}

std::optional<FamilyFile::Link> PafFamily::link(int n) {
  MediaLinkRecord record;
  if (!database_->ReadMediaLink(&record, n) || !isLink(record)) return std::nullopt;
  Link link;
  link.first = storedPathOf(*database_, record.pathText);
  link.second = storedPathOf(*database_, record.secondPathText);
  return link;
}

std::string PafFamily::ownerWords(int n) {
  MediaLinkRecord record;
  if (!database_->ReadMediaLink(&record, n)) return ";\n";
  FileList entry("");
  entry.setOwner(n, record.ownerNumber, record.ownerType);
  return referenceText(entry, database_.get()).cStr();
}

bool PafFamily::repoint(int n, LinkPath which, std::initializer_list<std::string_view> reusable,
                        std::string_view added) {
  MediaLinkRecord record;
  if (!database_->ReadMediaLink(&record, n) || !isLink(record)) return false;
  return repointLink(*database_, n, record, reusable, added, which);
}

void PafFamily::setBeforeFirstWrite(std::function<bool()> hook) { database_->BeforeFirstWrite = std::move(hook); }

bool PafFamily::commit() {
  database_->Flush();
  return !database_->WriteFailed();
}

std::string PafFamily::nameInArchive() const { return std::string(fileNamePart(path_)); }
