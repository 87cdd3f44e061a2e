#pragma once
// GedcomBuilder: writes GEDCOM files from a description, in any character set, line end and
// byte-order mark, independently of gedcom/ (its own small encoders), so that the reader is
// tested against a second writer.
//
//   GedcomBuilder b("5.5.1", GedcomCharset::kAnsel);
//   b.individual("I1", "Ren\u00e9 /Dupont/");
//   b.add("1 OBJE @O1@");
//   b.mediaRecord("O1", {{"C:\\Photos\\ren\u00e9.jpg", "jpg"}});
//   std::string bytes = b.bytes();
//
// Lines are given as UTF-8 text ("LEVEL [@XREF@] TAG [PAYLOAD]") and written in the builder's
// character set; the header (HEAD, GEDC.VERS, GEDC.FORM for 5.x, CHAR for 5.x, FILE) and the
// trailer come from the builder.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::testing {

enum class GedcomCharset { kUtf8, kUtf16Le, kUtf16Be, kAnsel, kAnsi, kAscii, kIbmPc };
enum class LineEnd { kCrLf, kLf, kCr };

struct MediaFile {
  std::string path;
  std::string form;  // empty: no FORM line
};

class GedcomBuilder {
 public:
  // `version` as HEAD.GEDC.VERS says it ("5.5", "5.5.1", "7.0"); the CHAR line names `charset`
  // as real files do (UTF-8, UNICODE, ANSEL, ANSI, ASCII, IBMPC) unless charName overrides it.
  explicit GedcomBuilder(std::string version = "5.5.1", GedcomCharset charset = GedcomCharset::kUtf8);

  GedcomBuilder& lineEnd(LineEnd end);
  GedcomBuilder& byteOrderMark(bool on);
  GedcomBuilder& charName(std::string name);  // empty: no CHAR line
  GedcomBuilder& headerFile(std::string name);  // HEAD's own FILE; empty: none

  // One line of the body, as UTF-8 text.
  GedcomBuilder& add(std::string line);
  // Bytes of the body written as they are, not encoded (damage, ANSEL written by hand).
  GedcomBuilder& addRaw(std::string bytes);

  GedcomBuilder& individual(const std::string& xref, const std::string& name);
  GedcomBuilder& family(const std::string& xref, const std::string& husband, const std::string& wife);
  GedcomBuilder& source(const std::string& xref, const std::string& title);
  // "0 @X@ OBJE" with one "1 FILE" (and "2 FORM") per file.
  GedcomBuilder& mediaRecord(const std::string& xref, const std::vector<MediaFile>& files);
  // An inline OBJE at `level`: 5.5 writes FORM beside FILE, 5.5.1 under it.
  GedcomBuilder& inlineMedia(int level, const MediaFile& file, bool formBesideFile = false);

  // The whole file.
  std::string bytes() const;
  void writeTo(const std::filesystem::path& file) const;

  // The bytes `text` (UTF-8) has in `charset` (throws when it cannot hold a character).
  static std::string encode(GedcomCharset charset, std::string_view text);

 private:
  std::string version_;
  GedcomCharset charset_;
  std::string charName_;
  std::string headerFile_ = "tree.ged";
  LineEnd lineEnd_ = LineEnd::kCrLf;
  bool byteOrderMark_ = false;
  std::vector<std::pair<bool, std::string>> body_;  // (raw, text)
};

// A family with every shape real exports have (5.5.1, UTF-8): absolute Windows paths with
// blanks, commas and accents, relative paths with "/", a FILE naming a folder, vendor tags,
// one individual pointing at one OBJE from several places, an OBJE with several FILE lines,
// web links (FORM URL, mailto:) beside local files, inline OBJE, a family and a source as users.
GedcomBuilder everyShapeFamily(GedcomCharset charset = GedcomCharset::kUtf8, LineEnd end = LineEnd::kCrLf);

// A GEDCOM 7 family: relative URLs with percent-escapes, a file: URL, web links.
GedcomBuilder gedcom7Family();

}  // namespace corvane::testing
