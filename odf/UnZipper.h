// TUnZipper: the part of a ZIP reader that ODF packages need. It reads the
// central directory (Zip64 included) and extracts the requested entries,
// stored or deflated, into memory, checking every offset and size against the
// file and the CRC-32 of what it extracts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scovadoc {

// The largest uncompressed entry the reader accepts: a package that claims or
// inflates to more is refused, so a hostile package cannot exhaust memory.
inline constexpr uint64_t kMaxZipEntrySize = uint64_t{256} << 20;

// One entry of the central directory.
struct TZipFileEntry {
  std::string ArchiveFileName;  // as stored, with any "\" turned into "/"
  uint64_t UncompressedSize = 0;
  uint64_t CompressedSize = 0;
  uint32_t DosDateTime = 0;  // MS-DOS date in the upper 16 bits, time in the lower
  uint8_t HostSystem = 0;    // upper byte of "version made by": 0 MS-DOS, 3 Unix
  uint32_t Attributes = 0;   // external attributes; for host system 3 the Unix mode (upper 16 bits)

  // A folder or a symbolic link: extracted as an entry without data.
  bool IsDirectory() const;
  bool IsLink() const;
};

// An entry with what extracting it needs.
struct TFullZipFileEntry : TZipFileEntry {
  uint64_t LocalHeaderOffset = 0;
  uint32_t Crc32 = 0;
  uint16_t Flags = 0;  // general-purpose bit flags
  uint16_t Method = 0;
};

class TUnZipper {
 public:
  // The package to read, and the size cap for each extracted entry (tests
  // lower it; everything else keeps the default).
  explicit TUnZipper(std::string fileName, uint64_t maxEntrySize = kMaxZipEntrySize);

  std::string FileName;
  uint64_t MaxEntrySize;

  // Receives each extracted entry with its bytes; it may move them out.
  std::function<void(const TFullZipFileEntry& entry, std::string& data)> EntryStreamDone;

  // Extracts the entries whose names are in `names`, compared ignoring ASCII
  // letter case; when several entries carry one name, only the first in
  // central-directory order is extracted. A name that matches no entry is not
  // an error. Throws EZipError on any failure (a package that cannot be opened
  // or read, a damaged structure, an unsupported or damaged entry), and
  // std::bad_alloc when memory runs out. The file is closed on every way out.
  void ExtractNamedEntries(const std::vector<std::string>& names);

  // The central directory read by the last ExtractNamedEntries.
  const std::vector<TFullZipFileEntry>& Entries() const { return entries_; }

 private:
  std::vector<TFullZipFileEntry> entries_;
};

}  // namespace scovadoc
