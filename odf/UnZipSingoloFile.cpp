#include "UnZipSingoloFile.h"

#include <utility>

namespace scovadoc {

void TUnZipSingoloFile::ExtractEntry(const std::string& path, const std::string& entryName,
                                     std::string& destination, uint64_t maxEntrySize) {
  Succeeded = false;
  EntryData.clear();
  try {
    TUnZipper zipper(path, maxEntrySize);
    zipper.EntryStreamDone = [this](const TFullZipFileEntry&, std::string& data) {
      EntryData = std::move(data);
      Succeeded = true;
    };
    zipper.ExtractNamedEntries({entryName});
  } catch (...) {
    // A damaged or unreadable package, or no memory for the entry: the entry
    // counts as not extracted.
  }
  if (Succeeded) destination = std::move(EntryData);
  EntryData = std::string();
}

bool ExtractZipEntry(const std::string& path, const std::string& entryName, std::string& destination,
                     uint64_t maxEntrySize) {
  TUnZipSingoloFile helper;
  helper.ExtractEntry(path, entryName, destination, maxEntrySize);
  return helper.Succeeded;
}

}  // namespace scovadoc
