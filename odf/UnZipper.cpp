#include "UnZipper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

#include "Inflater.h"
#include "ZipError.h"

namespace scovadoc {
namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr uint32_t kCentralHeaderSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr uint32_t kZip64EndSignature = 0x06064B50;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndSize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kMaxCommentSize = 65535;
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint32_t kNoValue32 = 0xFFFFFFFF;  // the 32-bit field's value lives in the Zip64 extra block
constexpr uint64_t kMaxOffset = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
// Deflate cannot expand data more than about 1032 times; a bigger recorded size
// is not believed when sizing the first output buffer.
constexpr uint64_t kMaxDeflateRatio = 1032;

uint16_t Get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const unsigned char* p) { return Get16(p) | static_cast<uint32_t>(Get16(p + 2)) << 16; }
uint64_t Get64(const unsigned char* p) { return Get32(p) | static_cast<uint64_t>(Get32(p + 4)) << 32; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

std::string ArchiveName(const unsigned char* p, size_t size) {
  std::string name(reinterpret_cast<const char*>(p), size);
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// The package file, open for reading. Every read is checked against the file
// size first, so a lying offset or size ends in EZipError, never in a read
// past the end or a huge allocation.
class TPackageFile {
 public:
  explicit TPackageFile(const std::string& path) : path_(path) {
    // O_NONBLOCK: a FIFO given an ODF name must not hang the search; it is
    // refused below with every other file that is not regular.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) throw EZipError::CannotOpen(path);
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd_);
      throw EZipError::CannotOpen(path);
    }
    size_ = static_cast<uint64_t>(st.st_size);
  }
  ~TPackageFile() { ::close(fd_); }
  TPackageFile(const TPackageFile&) = delete;
  TPackageFile& operator=(const TPackageFile&) = delete;

  uint64_t Size() const { return size_; }

  // Throws unless [offset, offset + size) lies inside the file.
  void CheckRange(uint64_t offset, uint64_t size) const {
    if (offset > size_ || size > size_ - offset) throw EZipError::CorruptFile(path_);
  }

  // Reads exactly `size` bytes at `offset`.
  void Read(uint64_t offset, void* buffer, size_t size) const {
    CheckRange(offset, size);
    auto* out = static_cast<char*>(buffer);
    while (size > 0) {
      const ssize_t got = ::pread(fd_, out, size, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) throw EZipError::CorruptFile(path_);  // a read error, or the file shrank
      out += got;
      offset += static_cast<uint64_t>(got);
      size -= static_cast<size_t>(got);
    }
  }

  // The `size` bytes at `offset`, valid until the next View. Reads ahead, so
  // walking the central directory costs few system calls.
  const unsigned char* View(uint64_t offset, size_t size) {
    CheckRange(offset, size);
    if (offset < viewOffset_ || offset - viewOffset_ + size > view_.size()) {
      const size_t length = static_cast<size_t>(std::min<uint64_t>(std::max(size, kReadAhead), size_ - offset));
      view_.resize(length);
      Read(offset, view_.data(), length);
      viewOffset_ = offset;
    }
    return view_.data() + (offset - viewOffset_);
  }

 private:
  static constexpr size_t kReadAhead = 65536;
  std::string path_;
  int fd_ = -1;
  uint64_t size_ = 0;
  std::vector<unsigned char> view_;
  uint64_t viewOffset_ = 0;
};

// Walks an extra field block by block and hands each Zip64 block (id 0x0001)
// to `onZip64`. A block that runs past the field ends the walk.
template <typename OnZip64>
void WalkExtraField(const unsigned char* p, size_t size, OnZip64 onZip64) {
  size_t at = 0;
  while (size - at >= 4) {
    const uint16_t id = Get16(p + at);
    const uint16_t length = Get16(p + at + 2);
    at += 4;
    if (length > size - at) break;
    if (id == kZip64ExtraId) onZip64(p + at, length);
    at += length;
  }
}

// Reads the next 8-byte value of a Zip64 block, or throws when it is missing.
uint64_t NextZip64Value(const unsigned char* block, size_t size, size_t& at, const std::string& path) {
  if (size - at < 8) throw EZipError::CorruptFile(path);
  const uint64_t value = Get64(block + at);
  at += 8;
  return value;
}

struct TEndRecords {
  uint64_t CentralDirectoryOffset = 0;
  uint64_t EntryCount = 0;
};

// Finds the end-of-central-directory record (after a comment of up to 65,535
// bytes) and the Zip64 records that may precede it.
TEndRecords FindEndRecords(TPackageFile& file, const std::string& path) {
  const uint64_t size = file.Size();
  if (size < kEndSize) throw EZipError::CorruptFile(path);
  uint64_t endAt = size - kEndSize;
  const unsigned char* end = file.View(endAt, kEndSize);
  if (Get32(end) != kEndSignature || Get16(end + 20) != 0) {
    // Scan backwards for a record whose comment reaches exactly to the end.
    const size_t window = static_cast<size_t>(std::min<uint64_t>(size, kEndSize + kMaxCommentSize));
    const uint64_t windowAt = size - window;
    const unsigned char* tail = file.View(windowAt, window);
    bool found = false;
    for (size_t at = window - kEndSize + 1; at-- > 0;) {
      if (Get32(tail + at) == kEndSignature && kEndSize + Get16(tail + at + 20) == window - at) {
        endAt = windowAt + at;
        found = true;
        break;
      }
    }
    if (!found) throw EZipError::CorruptFile(path);
    end = file.View(endAt, kEndSize);
  }
  // Nothing before the end record: an empty archive, or not an archive at all.
  if (endAt == 0) throw EZipError::CorruptFile(path);

  const uint16_t entriesHere = Get16(end + 8);
  const uint16_t entriesTotal = Get16(end + 10);
  const uint32_t directoryOffset = Get32(end + 16);

  TEndRecords records;
  if (endAt >= kZip64LocatorSize) {
    const unsigned char* locator = file.View(endAt - kZip64LocatorSize, kZip64LocatorSize);
    if (Get32(locator) == kZip64LocatorSignature) {
      const uint64_t recordAt = Get64(locator + 8);
      if (recordAt > kMaxOffset) throw EZipError::OffsetTooLarge(recordAt);
      const unsigned char* record = file.View(recordAt, kZip64EndSize);
      if (Get32(record) != kZip64EndSignature) throw EZipError::CorruptFile(path);
      const uint64_t z64Here = Get64(record + 24);
      const uint64_t z64Total = Get64(record + 32);
      const uint64_t z64Offset = Get64(record + 48);
      records.CentralDirectoryOffset = z64Offset != 0 ? z64Offset : directoryOffset;
      if (z64Here != 0) {
        if (z64Here != z64Total) throw EZipError::MultiDisk();
        records.EntryCount = z64Here;
        return records;
      }
      if (entriesHere != entriesTotal) throw EZipError::MultiDisk();
      records.EntryCount = entriesHere;
      return records;
    }
  }
  if (entriesHere != entriesTotal) throw EZipError::MultiDisk();
  records.CentralDirectoryOffset = directoryOffset;
  records.EntryCount = entriesHere;
  return records;
}

std::vector<TFullZipFileEntry> ReadCentralDirectory(TPackageFile& file, const std::string& path) {
  const TEndRecords end = FindEndRecords(file, path);
  if (end.EntryCount > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
    throw EZipError::TooManyEntries(end.EntryCount);
  if (end.CentralDirectoryOffset > kMaxOffset) throw EZipError::OffsetTooLarge(end.CentralDirectoryOffset);
  // Every entry takes at least its fixed part: a count the file cannot hold is
  // refused before anything is allocated for it.
  file.CheckRange(end.CentralDirectoryOffset, end.EntryCount * kCentralHeaderSize);

  std::vector<TFullZipFileEntry> entries;
  entries.reserve(static_cast<size_t>(end.EntryCount));
  uint64_t at = end.CentralDirectoryOffset;
  for (uint64_t i = 0; i < end.EntryCount; ++i) {
    const unsigned char* h = file.View(at, kCentralHeaderSize);
    if (Get32(h) != kCentralHeaderSignature) throw EZipError::CorruptFile(path);
    TFullZipFileEntry e;
    e.HostSystem = h[5];
    e.Flags = Get16(h + 8);
    e.Method = Get16(h + 10);
    e.DosDateTime = static_cast<uint32_t>(Get16(h + 14)) << 16 | Get16(h + 12);
    e.Crc32 = Get32(h + 16);
    e.CompressedSize = Get32(h + 20);
    e.UncompressedSize = Get32(h + 24);
    const uint16_t nameSize = Get16(h + 28);
    const uint16_t extraSize = Get16(h + 30);
    const uint16_t commentSize = Get16(h + 32);
    const uint32_t external = Get32(h + 38);
    e.Attributes = e.HostSystem == 3 ? external >> 16 : external;
    e.LocalHeaderOffset = Get32(h + 42);

    const unsigned char* variable = file.View(at + kCentralHeaderSize, size_t{nameSize} + extraSize);
    e.ArchiveFileName = ArchiveName(variable, nameSize);
    WalkExtraField(variable + nameSize, extraSize, [&](const unsigned char* block, size_t size) {
      // Only the fields whose fixed value is all ones are present, in this
      // order; the disk number that may follow is of no use with one disk.
      size_t pos = 0;
      if (e.UncompressedSize == kNoValue32) e.UncompressedSize = NextZip64Value(block, size, pos, path);
      if (e.CompressedSize == kNoValue32) e.CompressedSize = NextZip64Value(block, size, pos, path);
      if (e.LocalHeaderOffset == kNoValue32) {
        e.LocalHeaderOffset = NextZip64Value(block, size, pos, path);
        if (e.LocalHeaderOffset > kMaxOffset) throw EZipError::OffsetTooLarge(e.LocalHeaderOffset);
      }
    });
    entries.push_back(std::move(e));
    at += kCentralHeaderSize + nameSize + extraSize + commentSize;
  }
  return entries;
}

// Extracts one entry; `entry` comes from the central directory. Returns its
// bytes, empty for a folder or a link.
std::string ExtractEntry(TPackageFile& file, std::unique_ptr<TInflater>& inflater, TFullZipFileEntry& entry,
                         uint64_t maxEntrySize, const std::string& path) {
  const unsigned char* h = file.View(entry.LocalHeaderOffset, kLocalHeaderSize);
  // Without its signature the local header is not where the directory says:
  // whatever stands there is not this entry's data.
  if (Get32(h) != kLocalHeaderSignature) throw EZipError::CorruptFile(path);
  const uint16_t flags = Get16(h + 6);
  const uint16_t method = Get16(h + 8);
  const uint32_t crc = Get32(h + 14);
  uint64_t compressedSize = Get32(h + 18);
  uint64_t uncompressedSize = Get32(h + 22);
  const uint16_t nameSize = Get16(h + 26);
  const uint16_t extraSize = Get16(h + 28);
  const uint32_t dosDateTime = static_cast<uint32_t>(Get16(h + 12)) << 16 | Get16(h + 10);

  const uint64_t variableAt = entry.LocalHeaderOffset + kLocalHeaderSize;
  const unsigned char* variable = file.View(variableAt, size_t{nameSize} + extraSize);
  entry.ArchiveFileName = ArchiveName(variable, nameSize);
  WalkExtraField(variable + nameSize, extraSize, [&](const unsigned char* block, size_t size) {
    size_t pos = 0;
    if (uncompressedSize == kNoValue32) uncompressedSize = NextZip64Value(block, size, pos, path);
    if (compressedSize == kNoValue32) compressedSize = NextZip64Value(block, size, pos, path);
  });
  const uint64_t dataAt = variableAt + nameSize + extraSize;

  // Flag bit 3: CRC and sizes follow the data in a descriptor, and the local
  // header may hold 0 for them. The central directory has the real values.
  // (A stored entry taken as empty here would pass, silently, for an entry
  // without the text; an application-encrypted content.xml is such an entry.)
  const bool descriptor = (flags & 0x0008) != 0;
  if (descriptor && compressedSize == 0) compressedSize = entry.CompressedSize;
  if (descriptor && uncompressedSize == 0) uncompressedSize = entry.UncompressedSize;
  const uint16_t centralFlags = entry.Flags;
  entry.Flags = flags;
  entry.Method = method;
  entry.DosDateTime = dosDateTime;
  if (crc != 0) entry.Crc32 = crc;
  entry.CompressedSize = compressedSize;
  entry.UncompressedSize = uncompressedSize;

  if ((flags | centralFlags) & 0x0001) throw EZipError::Encrypted(entry.ArchiveFileName);
  if (flags & 0x0020) throw EZipError::PatchSet(entry.ArchiveFileName);
  if (entry.IsDirectory() || entry.IsLink()) return {};
  if (method != 0 && method != 8) throw EZipError::UnsupportedMethod(method);

  if (uncompressedSize > maxEntrySize)
    throw EZipError::TooLarge(entry.ArchiveFileName, uncompressedSize, maxEntrySize);
  file.CheckRange(dataAt, compressedSize);

  std::string data;
  uint32_t actualCrc = 0;
  if (method == 0) {
    if (compressedSize != uncompressedSize) throw EZipError::WrongSize(entry.ArchiveFileName);
    data.resize(static_cast<size_t>(compressedSize));
    file.Read(dataAt, data.data(), data.size());
    actualCrc = static_cast<uint32_t>(
        crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
  } else {
    if (!inflater) inflater = std::make_unique<TInflater>();
    uint64_t readAt = dataAt;
    uint64_t left = compressedSize;
    auto read = [&](unsigned char* buffer, size_t size) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(size, left));
      if (n > 0) file.Read(readAt, buffer, n);
      readAt += n;
      left -= n;
      return n;
    };
    const uint64_t expected =
        compressedSize > uncompressedSize / kMaxDeflateRatio ? uncompressedSize : compressedSize * kMaxDeflateRatio;
    switch (inflater->Inflate(read, data, static_cast<size_t>(uncompressedSize), static_cast<size_t>(expected),
                              actualCrc)) {
      case TInflater::TResult::Done: break;
      case TInflater::TResult::TooLong: throw EZipError::WrongSize(entry.ArchiveFileName);
      case TInflater::TResult::Truncated:
      case TInflater::TResult::Corrupt: throw EZipError::CorruptData(entry.ArchiveFileName);
    }
    if (data.size() != uncompressedSize) throw EZipError::WrongSize(entry.ArchiveFileName);
  }
  // Checked for stored entries too: a damaged stored entry must not pass for
  // its intact self.
  if (actualCrc != entry.Crc32) throw EZipError::BadCrc(entry.ArchiveFileName);
  return data;
}

}  // namespace

bool TZipFileEntry::IsDirectory() const {
  if (Attributes != 0) {
    if (HostSystem == 0) return (Attributes & 0x10) != 0;
    if (HostSystem == 3) return (Attributes & 0xF000) == 0x4000;
  }
  return !ArchiveFileName.empty() && ArchiveFileName.back() == '/';
}

bool TZipFileEntry::IsLink() const {
  if (HostSystem == 0) return (Attributes & 0x400) != 0;
  if (HostSystem == 3) return (Attributes & 0xF000) == 0xA000;
  return false;
}

TUnZipper::TUnZipper(std::string fileName, uint64_t maxEntrySize)
    : FileName(std::move(fileName)), MaxEntrySize(maxEntrySize) {}

void TUnZipper::ExtractNamedEntries(const std::vector<std::string>& names) {
  entries_.clear();
  TPackageFile file(FileName);
  entries_ = ReadCentralDirectory(file, FileName);

  std::vector<bool> done(names.size(), false);
  std::unique_ptr<TInflater> inflater;  // made on the first deflated entry
  for (const TFullZipFileEntry& listed : entries_) {
    // A name given twice in one archive is read once: a package that repeats
    // one entry name many times over the same data must not cost many inflations.
    size_t wanted = names.size();
    for (size_t i = 0; i < names.size(); ++i)
      if (!done[i] && EqualIgnoringCase(listed.ArchiveFileName, names[i])) wanted = i;
    if (wanted == names.size()) continue;
    done[wanted] = true;
    TFullZipFileEntry entry = listed;
    std::string data = ExtractEntry(file, inflater, entry, MaxEntrySize, FileName);
    if (EntryStreamDone) EntryStreamDone(entry, data);
  }
}

}  // namespace scovadoc
