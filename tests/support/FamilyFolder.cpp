/*
 * Ties one database path to a throw-away prefix that has drive C:. Image installs, file writes and
 * reads all turn their Windows path into a host path through the prefix first.
 */
#include "tests/support/FamilyFolder.h"

#include <utility>

#include "platform/Cp1252.h"

namespace corvane::testing {

// Drive C: is added here so that the default database path has a drive to resolve to. The prefix's
// host() throws invalid_argument for a path without "X:".
FamilyFolder::FamilyFolder(std::string databasePath) : databasePath_(std::move(databasePath)) { prefix_.addDrive('C'); }

std::u16string FamilyFolder::databaseWidePath() const { return platform::ansiToWideText(databasePath_); }

void FamilyFolder::install(const PafImage& image) const { install(image, databasePath_); }

void FamilyFolder::install(const PafImage& image, const std::string& windowsPath) const {
  image.writeTo(prefix_.host(windowsPath));
}

void FamilyFolder::addFile(const std::string& windowsPath, const std::string& bytes) const {
  prefix_.writeFile(windowsPath, bytes);
}

std::filesystem::path FamilyFolder::host(const std::string& windowsPath) const { return prefix_.host(windowsPath); }

// The host path is built from the spelling as given, so a path that differs only in case names a
// different host file.
std::string FamilyFolder::fileBytes(const std::string& windowsPath) const { return readBytes(prefix_.host(windowsPath)); }

}  // namespace corvane::testing
