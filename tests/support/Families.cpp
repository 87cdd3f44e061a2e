/*
 * Builds ready-made record sets for tests. demoFamily is one fixed family with a media link of
 * each owner kind. familyLinking gives one individual with a link per given path. numberedLinks
 * gives a large set of links whose paths alternate between a found and a missing prefix.
 * demoFamily and numberedLinks return the builder unbuilt, so callers can add records before
 * building; familyLinking returns the built image.
 */
#include "tests/support/Families.h"

#include "tests/support/PafFormat.h"

namespace corvane::testing {

PafBuilder demoFamily() {
  PafBuilder b;
  // Low-kind texts, so that the file has a text tree of each kind.
  for (const char* name : {"Lindqvist", "Okafor", "Marlow"}) b.addText(name, 1);

  // The numbers returned here become link owners below, so the order of the add calls fixes which
  // record each link points at.
  const int grandfather = b.addIndividual();
  const int grandmother = b.addIndividual();
  const int mother = b.addIndividual();
  const int uncle = b.addIndividual();
  b.addIndividual();  // a child without media
  const int grandparents = b.addMarriage(grandfather, grandmother);
  // Zero stands for the absent husband.
  const int parents = b.addMarriage(0, mother);  // the husband is not recorded
  const int source = b.addSource("Parish of Saint Brendan", "Register of baptisms 1890-1910");
  b.addCitation(mother, 'A');
  // The citation's number, not the marriage's, owns the marriage-record link below.
  const int marriageEvent = b.addCitation(grandparents, 'G');

  b.addMediaLink(paf::kOwnerIndividual, grandmother, ".\\Photos\\grandma.jpg");
  b.addMediaLink(paf::kOwnerMarriage, grandparents, "Photos\\wedding.jpg");
  b.addMediaLink(paf::kOwnerSource, source, "C:\\Family\\Scans\\letter.png");
  // Kept in Photos\Old on disk, not where the link says.
  b.addMediaLink(paf::kOwnerIndividual, uncle, "Portraits\\uncle.jpg");
  b.addMediaLink(paf::kOwnerCitation, marriageEvent, "Photos\\marriage-record.jpg");  // nowhere
  // A default MediaLink fills a slot with no owner and no path.
  b.addMediaLink(MediaLink{});                                                        // an empty slot
  // This link repeats the wedding path, so two marriages link one path.
  b.addMediaLink(paf::kOwnerMarriage, parents, "Photos\\wedding.jpg");              // a shared path
  return b;
}

PafImage familyLinking(const std::vector<std::string>& paths) {
  PafBuilder b;
  b.addIndividual();
  b.addText("Marlow", 1);
  for (const std::string& path : paths) b.addMediaLink(paf::kOwnerIndividual, 1, path);
  return b.build();
}

// The number is padded with zeros to six digits: 42 becomes "000042". Longer numbers are kept
// whole: 1234567 stays seven digits.
std::string numberedPath(const std::string& prefix, int number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
  return prefix + digits + ".jpg";
}

PafBuilder numberedLinks(int count, const std::string& foundPrefix, const std::string& missingPrefix) {
  PafBuilder b;
  b.addText("Corvane", 1);
  // Individuals are capped at 1000. (i - 1) % individuals + 1 spreads the links over them: with
  // count 2500, link 1001 goes back to individual 1.
  const int individuals = count < 1000 ? count : 1000;
  for (int i = 0; i < individuals; ++i) b.addIndividual();
  for (int i = 1; i <= count; ++i) {
    const std::string path = numberedPath(i % 2 == 1 ? foundPrefix : missingPrefix, i);
    // Each path gets its own kind-5 text, and the returned text goes straight into the link
    // record.
    const auto text = b.addText(path, 5);
    b.addMediaLink(MediaLink{paf::kOwnerIndividual, (i - 1) % individuals + 1, text, {}});
  }
  return b;
}

}  // namespace corvane::testing
