/*
 * Matches file names against wildcard masks and splits the ";" list of masks, trimming spaces and
 * dropping empty entries.
 */
#include "FileMask.h"

namespace scovadoc {
namespace {

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Bytes of the UTF-8 character starting at name[i], so that "?" takes a whole letter.
size_t CharLength(std::string_view name, size_t i) {
  size_t n = 1;
  while (i + n < name.size() && (static_cast<unsigned char>(name[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
  // Iterative wildcard match with one back-tracking point for the last "*".
  size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && mask[m] == '?') {
      // "?" skips one whole UTF-8 character, lead byte and continuation bytes.
      n += CharLength(name, n);
      ++m;
    } else if (m < mask.size() && Fold(mask[m]) == Fold(name[n])) {
      ++n;
      ++m;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      starName += CharLength(name, starName);
      n = starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // An empty name matches only an empty mask or one of stars.
  return m == mask.size();
}

std::vector<std::string> SplitMaskList(std::string_view masks) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= masks.size()) {
    size_t end = masks.find(';', start);
    if (end == std::string_view::npos) end = masks.size();
    std::string_view piece = masks.substr(start, end - start);
    while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
    // "*.doc; ;*.txt" gives "*.doc" and "*.txt".
    if (!piece.empty()) out.emplace_back(piece);
    start = end + 1;
  }
  return out;
}

}  // namespace scovadoc
