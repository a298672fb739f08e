// One fuzz input through the package reader and the content search: the bytes
// as a package file, and the same bytes as a content.xml. Shared by the
// libFuzzer target and the regression test that replays its findings.
#pragma once

#include <string>
#include <string_view>

#include "Ricerche.h"
#include "UnZipSingoloFile.h"

namespace scovadoc::fuzz {

// A cap well below the default keeps each run short; the cap's code path is
// the same.
inline constexpr uint64_t kFuzzEntryCap = uint64_t{16} << 20;

// Search options and text picked by the input's size, so that mutations that
// change the size explore them too.
inline int SearchContent(std::string_view content, size_t pick) {
  static const char* const kTexts[] = {"A", "alfa beta", "citt\xC3\xA0", " ", "Nome Valore", "ab\tc"};
  TRicerche r;
  r.TidySpaces = pick & 1;
  r.CaseSensitive = pick & 2;
  r.WholeWords = pick & 4;
  r.StandardSearch = (pick & 24) == 0;
  r.AllWords = (pick & 24) == 8;
  r.AnyWord = (pick & 24) >= 16;
  r.SetSearchText(kTexts[(pick / 32) % (sizeof kTexts / sizeof *kTexts)]);
  return r.SearchOdfContent(content);
}

// `path` holds `bytes`. Returns the codes of the two searches, each 0 to 2.
inline std::pair<int, int> RunOdfFuzzInput(const std::string& path, std::string_view bytes) {
  int fromPackage = 2;
  std::string content;
  if (ExtractZipEntry(path, "content.xml", content, kFuzzEntryCap))
    fromPackage = content.empty() ? 1 : SearchContent(content, bytes.size());
  return {fromPackage, SearchContent(bytes, bytes.size())};
}

}  // namespace scovadoc::fuzz
