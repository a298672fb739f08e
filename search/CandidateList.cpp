/*
 * Collects candidates and puts them in CandidateLess order, dropping exact duplicates; Add copies
 * the record, or leaves a default one when none is given.
 */
#include "CandidateList.h"

#include <algorithm>

namespace scovadoc {

bool CandidateLess(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  // After equal folded prefixes the shorter path comes first; equal folded paths fall back to
  // bytes, so "ABC" precedes "abc".
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

void CandidateList::Add(std::string path, const TMyDirInfoClass* record) {
  Candidate c;
  c.Path = std::move(path);
  if (record) c.Record = *record;
  entries_.push_back(std::move(c));
}

void CandidateList::Sort() {
  std::sort(entries_.begin(), entries_.end(),
            [](const Candidate& a, const Candidate& b) { return CandidateLess(a.Path, b.Path); });
  // Equal paths are always adjacent after the sort, since only identical paths compare equal.
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [](const Candidate& a, const Candidate& b) { return a.Path == b.Path; }),
                 entries_.end());
}

}  // namespace scovadoc
