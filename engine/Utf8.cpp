/*
 * Checks UTF-8 by skipping runs of ASCII eight bytes at a time and testing each lead byte against
 * the well-formed ranges. A bad byte is overwritten with "?" and the scan goes on at the next
 * byte, so the length never changes.
 */
#include "Utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace scovadoc {
namespace {

// Length of the well-formed sequence at p (Unicode table 3-7), 0 when none.
size_t WellFormedLength(const unsigned char* p, size_t left) {
  const unsigned char b0 = p[0];
  if (b0 < 0x80) return 1;
  auto cont = [&](size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return i < left && p[i] >= lo && p[i] <= hi;
  };
  if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
  // E0 needs A0-BF next, which excludes overlong three-byte forms. ED is held to 80-9F, which
  // excludes surrogates. F0 needs 90-BF, which excludes overlong four-byte forms. F4 is held to
  // 80-8F, which stays at or below U+10FFFF.
  if (b0 == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  if (b0 == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (b0 == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (b0 >= 0xF1 && b0 <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (b0 == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

}  // namespace

void NormaliseUtf8InPlace(char* data, size_t size) {
  auto* p = reinterpret_cast<unsigned char*>(data);
  size_t i = 0;
  while (i < size) {
    if (i + 8 <= size) {
      // Eight bytes at a time; on a byte with its high bit set, jump to it.
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      const uint64_t high = word & 0x8080808080808080ull;
      if (high == 0) {
        i += 8;
        continue;
      }
      // The first high bit in memory order marks the first non-ASCII byte. For example, on
      // little-endian with only byte 3 high, bit 31 is set: 31 / 8 = 3, so i moves to that byte.
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(high)
                                                                 : std::countl_zero(high);
      i += static_cast<size_t>(bit) / 8;
    } else if (p[i] < 0x80) {
      ++i;
      continue;
    }
    const size_t len = WellFormedLength(p + i, size - i);
    if (len == 0) {
      p[i] = '?';
      ++i;
    } else {
      i += len;
    }
  }
}

std::string NormaliseUtf8(std::string_view text) {
  std::string out(text);
  NormaliseUtf8InPlace(out.data(), out.size());
  return out;
}

void AsciiUpperInPlace(char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    const char c = data[i];
    data[i] = static_cast<char>(c - ((c >= 'a' && c <= 'z') ? 32 : 0));
  }
}

size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace scovadoc
