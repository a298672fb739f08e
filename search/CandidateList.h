// The candidate list of a search run: full paths, each with the file record the
// walker attached, sorted without regard to ASCII letter case.
#pragma once

#include <string>
#include <vector>

#include "FileRecord.h"

namespace scovadoc {

struct Candidate {
  std::string Path;
  TMyDirInfoClass Record;
};

class CandidateList {
 public:
  void Add(std::string path, const TMyDirInfoClass* record);

  // Sorts the entries and drops exact duplicates. The order ignores ASCII case
  // (ties are broken byte-wise); two paths that differ only in case are two
  // files here, so both stay.
  void Sort();

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const Candidate& operator[](size_t i) const { return entries_[i]; }
  std::vector<Candidate>& Entries() { return entries_; }
  const std::vector<Candidate>& Entries() const { return entries_; }

 private:
  std::vector<Candidate> entries_;
};

// The candidate order: ASCII case ignored first, bytes second.
bool CandidateLess(const std::string& a, const std::string& b);

}  // namespace scovadoc
