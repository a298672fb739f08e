// Text matching: how the search text becomes search words, how a piece of text
// is tested against them, and how much of an unmatched text is carried over so
// that a match may span two lines or two chunks. The matcher knows nothing of
// files: its callers append each piece to the carried tail, call MatchText, and
// on false call TrimToTail.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scovadoc {

class TextMatcher {
 public:
  // Options, set by the caller before SetSearchText. Exactly one of
  // StandardSearch, AnyWord and AllWords is meant to be true.
  bool CaseSensitive = false;
  bool StandardSearch = true;  // the text is one phrase
  bool AnyWord = false;        // one word is enough
  bool AllWords = false;       // every word must occur somewhere
  bool WholeWords = false;     // honoured only with StandardSearch
  bool TidySpaces = false;     // used by the ODF text source

  struct SearchWord {
    std::string Text;        // as prepared by SetSearchText
    std::string Normalised;  // NormaliseUtf8(Text), for MatchText(text, true)
    bool Found = false;      // the word's found flag; never cleared during a document
  };
  std::vector<SearchWord> Words;
  int MaxWordLength = 0;           // bytes of the longest word
  bool WholeWordMatching = false;  // StandardSearch and WholeWords

  // Rebuilds Words (all flags false), MaxWordLength and WholeWordMatching.
  void SetSearchText(std::string_view text);

  // Sets every found flag to false; called at the start of every document.
  void ResetWordFlags();

  // True when the document is now known to match; sets found flags on the way.
  // With normalise, each word is compared in its NormaliseUtf8 form.
  bool MatchText(std::string_view text, bool normalise);

  // Cuts the text to its last MaxWordLength bytes after a failed MatchText.
  void TrimToTail(std::string& text);

  // The whole-word separators: bytes 0-47 (control bytes, the space and the
  // punctuation 33-47), 58-63, 91-96 and 123-126.
  static bool IsSeparator(unsigned char c) {
    return c <= 47 || (c >= 58 && c <= 63) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
  }

 private:
  // Set once TrimToTail has dropped the start of the text: position 0 of the
  // carried text is then not the start of the document, and the byte before it
  // is unknown.
  bool tailCut_ = false;

  bool PassesWholeWordTest(std::string_view text, size_t pos, size_t length) const;
};

}  // namespace scovadoc
