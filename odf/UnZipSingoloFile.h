// TUnZipSingoloFile and ExtractZipEntry: one entry of a package, such as the
// content.xml of an ODF document, extracted into memory; every failure is a
// false result, never an exception.
#pragma once

#include <cstdint>
#include <string>

#include "UnZipper.h"

namespace scovadoc {

class TUnZipSingoloFile {
 public:
  // The requested entry was found and fully extracted.
  bool Succeeded = false;

  // Extracts the entry named `entryName` (letter case ignored) of the package
  // at `path`. On success `destination` holds exactly the entry's bytes (its
  // previous content replaced); on failure it is left untouched.
  void ExtractEntry(const std::string& path, const std::string& entryName, std::string& destination,
                    uint64_t maxEntrySize = kMaxZipEntrySize);

 private:
  std::string EntryData;
};

// TUnZipSingoloFile::ExtractEntry in one call: true when the entry was extracted.
bool ExtractZipEntry(const std::string& path, const std::string& entryName, std::string& destination,
                     uint64_t maxEntrySize = kMaxZipEntrySize);

}  // namespace scovadoc
