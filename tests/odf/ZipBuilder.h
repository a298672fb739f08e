// A small ZIP writer for tests and benchmarks: packages with the oddities that
// real documents do not show (Zip64 records, data descriptors, comments, junk
// around the archive, wrong CRCs and sizes), built byte by byte with zlib.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace scovadoc::test {

// Raw deflate (no zlib header) of `data`.
inline std::string Deflate(std::string_view data, int level = Z_DEFAULT_COMPRESSION) {
  z_stream s{};
  if (deflateInit2(&s, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&s, data.size()), '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  s.avail_in = static_cast<uInt>(data.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  const int ret = deflate(&s, Z_FINISH);
  deflateEnd(&s);
  if (ret != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(s.total_out);
  return out;
}

// Raw deflate of `count` zero bytes, made piece by piece (a "bomb" entry),
// with the CRC-32 of those bytes.
inline std::string DeflateZeros(uint64_t count, uint32_t& crc) {
  z_stream s{};
  if (deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  const std::string zeros(1 << 20, '\0');
  std::string out;
  char buffer[1 << 16];
  uLong c = crc32(0, nullptr, 0);
  int ret = Z_OK;
  while (ret != Z_STREAM_END) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(count, zeros.size()));
    count -= piece;
    c = crc32(c, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(piece));
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    s.avail_in = static_cast<uInt>(piece);
    const int flush = count == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      s.next_out = reinterpret_cast<Bytef*>(buffer);
      s.avail_out = sizeof buffer;
      ret = deflate(&s, flush);
      out.append(buffer, sizeof buffer - s.avail_out);
    } while (s.avail_out == 0);
  }
  deflateEnd(&s);
  crc = static_cast<uint32_t>(c);
  return out;
}

inline uint32_t Crc32(std::string_view data) {
  return static_cast<uint32_t>(crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

struct ZipEntrySpec {
  std::string Name;
  std::string Data;             // the entry's uncompressed bytes
  uint16_t Method = 8;          // 8 deflates Data; any other value writes Data as it is
  bool DataDescriptor = false;  // flag bit 3: CRC and sizes 0 in the local header, a descriptor after the data
  bool Zip64 = false;           // sizes and offset all ones in the fixed fields, real values in Zip64 blocks
  uint16_t ExtraFlags = 0;      // OR-ed into the flags (bit 0 encrypted, bit 5 patch data)
  uint8_t HostSystem = 0;
  uint32_t ExternalAttributes = 0;
  std::optional<std::string> Compressed;     // the data as written, in place of Method applied to Data
  std::optional<uint32_t> Crc;               // written in both headers in place of the CRC-32 of Data
  std::optional<uint64_t> UncompressedSize;  // written in both headers in place of the size of Data
};

struct ZipLayout {
  std::string Prefix;                // bytes before the archive
  bool OffsetsCountPrefix = true;    // offsets from the start of the file (false: from the archive's start)
  bool Zip64End = false;             // Zip64 end record and locator; the end record's fields all ones
  std::string Comment;               // the archive comment
  std::string Trailer;               // bytes after the end record and its comment
  std::optional<uint16_t> EntriesOnThisDisk;  // written in place of the real count (end record only)
};

namespace detail {
inline void Put16(std::string& out, uint64_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& out, uint64_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, (v >> 16) & 0xFFFF);
}
inline void Put64(std::string& out, uint64_t v) {
  Put32(out, v & 0xFFFFFFFF);
  Put32(out, v >> 32);
}
}  // namespace detail

// The bytes of a ZIP archive holding `entries`, in order.
inline std::string BuildZip(const std::vector<ZipEntrySpec>& entries, const ZipLayout& layout = {}) {
  using namespace detail;
  std::string out = layout.Prefix;
  const uint64_t base = layout.OffsetsCountPrefix ? 0 : layout.Prefix.size();
  std::string central;
  for (const ZipEntrySpec& e : entries) {
    const std::string data = e.Compressed ? *e.Compressed : e.Method == 8 ? Deflate(e.Data) : e.Data;
    const uint32_t crc = e.Crc ? *e.Crc : Crc32(e.Data);
    const uint64_t usize = e.UncompressedSize ? *e.UncompressedSize : e.Data.size();
    const uint64_t csize = data.size();
    const uint64_t offset = out.size() - base;
    const uint16_t flags = static_cast<uint16_t>((e.DataDescriptor ? 0x0008 : 0) | e.ExtraFlags);
    const uint16_t version = e.Zip64 ? 45 : 20;

    std::string localExtra;
    if (e.Zip64) {
      Put16(localExtra, 0x0001);
      Put16(localExtra, 16);
      Put64(localExtra, e.DataDescriptor ? 0 : usize);
      Put64(localExtra, e.DataDescriptor ? 0 : csize);
    }
    Put32(out, 0x04034B50);
    Put16(out, version);
    Put16(out, flags);
    Put16(out, e.Method);
    Put16(out, 0x6000);  // 12:00
    Put16(out, 0x5821);  // 2024-01-01
    Put32(out, e.DataDescriptor ? 0 : crc);
    Put32(out, e.Zip64 ? 0xFFFFFFFF : e.DataDescriptor ? 0 : csize);
    Put32(out, e.Zip64 ? 0xFFFFFFFF : e.DataDescriptor ? 0 : usize);
    Put16(out, e.Name.size());
    Put16(out, localExtra.size());
    out += e.Name;
    out += localExtra;
    out += data;
    if (e.DataDescriptor) {
      Put32(out, 0x08074B50);
      Put32(out, crc);
      if (e.Zip64) {
        Put64(out, csize);
        Put64(out, usize);
      } else {
        Put32(out, csize);
        Put32(out, usize);
      }
    }

    std::string centralExtra;
    if (e.Zip64) {
      Put16(centralExtra, 0x0001);
      Put16(centralExtra, 24);
      Put64(centralExtra, usize);
      Put64(centralExtra, csize);
      Put64(centralExtra, offset);
    }
    Put32(central, 0x02014B50);
    Put16(central, static_cast<uint16_t>(e.HostSystem) << 8 | version);
    Put16(central, version);
    Put16(central, flags);
    Put16(central, e.Method);
    Put16(central, 0x6000);
    Put16(central, 0x5821);
    Put32(central, crc);
    Put32(central, e.Zip64 ? 0xFFFFFFFF : csize);
    Put32(central, e.Zip64 ? 0xFFFFFFFF : usize);
    Put16(central, e.Name.size());
    Put16(central, centralExtra.size());
    Put16(central, 0);  // comment
    Put16(central, 0);  // disk
    Put16(central, 0);  // internal attributes
    Put32(central, e.ExternalAttributes);
    Put32(central, e.Zip64 ? 0xFFFFFFFF : offset);
    central += e.Name;
    central += centralExtra;
  }
  const uint64_t centralOffset = out.size() - base;
  out += central;
  if (layout.Zip64End) {
    const uint64_t recordOffset = out.size() - base;
    Put32(out, 0x06064B50);
    Put64(out, 44);  // size of the rest of the record
    Put16(out, 45);
    Put16(out, 45);
    Put32(out, 0);
    Put32(out, 0);
    Put64(out, entries.size());
    Put64(out, entries.size());
    Put64(out, central.size());
    Put64(out, centralOffset);
    Put32(out, 0x07064B50);
    Put32(out, 0);
    Put64(out, recordOffset);
    Put32(out, 1);
  }
  const uint64_t count = layout.Zip64End ? 0xFFFF : entries.size();
  Put32(out, 0x06054B50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, layout.EntriesOnThisDisk ? *layout.EntriesOnThisDisk : count);
  Put16(out, count);
  Put32(out, layout.Zip64End ? 0xFFFFFFFF : central.size());
  Put32(out, layout.Zip64End ? 0xFFFFFFFF : centralOffset);
  Put16(out, layout.Comment.size());
  out += layout.Comment;
  out += layout.Trailer;
  return out;
}

}  // namespace scovadoc::test
