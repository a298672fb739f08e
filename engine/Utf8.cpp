#include "Utf8.h"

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
  if (b0 == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  if (b0 == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (b0 == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (b0 >= 0xF1 && b0 <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (b0 == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

}  // namespace

bool IsAscii(std::string_view text) {
  // Or-reduce in plain loops the compiler vectorises.
  unsigned char acc = 0;
  for (char c : text) acc |= static_cast<unsigned char>(c);
  return acc < 0x80;
}

void AppendNormalisedUtf8(std::string& out, std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // Copy a run of ASCII bytes at once.
    size_t j = i;
    while (j < n && p[j] < 0x80) ++j;
    out.append(text.data() + i, j - i);
    i = j;
    if (i == n) break;
    const size_t len = WellFormedLength(p + i, n - i);
    if (len == 0) {
      out += '?';
      ++i;
    } else {
      out.append(text.data() + i, len);
      i += len;
    }
  }
}

std::string NormaliseUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendNormalisedUtf8(out, text);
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
