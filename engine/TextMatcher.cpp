#include "TextMatcher.h"

#include <string.h>

#include "Utf8.h"

namespace scovadoc {
namespace {

size_t Find(std::string_view text, std::string_view word, size_t from) {
  if (from > text.size()) return std::string_view::npos;
  // glibc's memmem skips ahead with a shift table: much faster than a
  // first-byte scan on text where the word's first letter is common.
  const void* hit = ::memmem(text.data() + from, text.size() - from, word.data(), word.size());
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
}

}  // namespace

void TextMatcher::SetSearchText(std::string_view text) {
  MaxWordLength = 0;
  Words.clear();
  tailCut_ = false;
  std::vector<std::string> pieces;
  if (StandardSearch) {
    pieces.emplace_back(text);  // as typed: leading, trailing and repeated spaces count
  } else {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
    std::string trimmed(text.substr(b, e - b));
    for (size_t at; (at = trimmed.find("  ")) != std::string::npos;) trimmed.erase(at, 1);
    // Only the space splits: a TAB between two words stays inside a word.
    size_t start = 0;
    for (size_t at; (at = trimmed.find(' ', start)) != std::string::npos; start = at + 1)
      pieces.push_back(trimmed.substr(start, at - start));
    if (start < trimmed.size()) pieces.push_back(trimmed.substr(start));
  }
  for (std::string& piece : pieces) {
    if (!CaseSensitive) piece = AsciiUpper(piece);
    SearchWord word;
    word.Normalised = NormaliseUtf8(piece);
    word.Text = std::move(piece);
    if (static_cast<int>(word.Text.size()) > MaxWordLength) MaxWordLength = static_cast<int>(word.Text.size());
    Words.push_back(std::move(word));
  }
  WholeWordMatching = StandardSearch && WholeWords;
}

void TextMatcher::ResetWordFlags() {
  for (SearchWord& w : Words) w.Found = false;
  tailCut_ = false;
}

bool TextMatcher::PassesWholeWordTest(std::string_view text, size_t pos, size_t length) const {
  // An occurrence at the very start of a carried tail lies wholly inside text
  // that was already tested with the byte before it; that byte is gone now, so
  // the occurrence must not pass for lack of it.
  if (pos == 0 && tailCut_) return false;
  const bool before = pos == 0 || IsSeparator(static_cast<unsigned char>(text[pos - 1]));
  const size_t after = pos + length;
  return before && (after >= text.size() || IsSeparator(static_cast<unsigned char>(text[after])));
}

bool TextMatcher::MatchText(std::string_view text, bool normalise) {
  bool any = false;
  for (SearchWord& w : Words) {
    const std::string& word = normalise ? w.Normalised : w.Text;
    if (word.empty()) continue;
    size_t p = Find(text, word, 0);
    if (p == std::string_view::npos) continue;
    if (!WholeWordMatching) {
      w.Found = true;
      any = true;
      continue;
    }
    for (; p != std::string_view::npos; p = Find(text, word, p + 1)) {  // overlapping occurrences too
      if (PassesWholeWordTest(text, p, word.size())) {
        w.Found = true;
        any = true;
        break;
      }
    }
  }
  if (!any) return false;
  if (StandardSearch || AnyWord) return true;
  if (AllWords) {
    for (const SearchWord& w : Words)
      if (!w.Found) return false;
    return true;
  }
  return false;
}

void TextMatcher::TrimToTail(std::string& text) {
  const size_t keep = static_cast<size_t>(MaxWordLength);
  if (text.size() > keep) {
    text.erase(0, text.size() - keep);
    tailCut_ = true;
  }
}

}  // namespace scovadoc
