/*
 * Tests the text matcher on its own, without any document. SetSearchText turns the search text
 * into Words, MaxWordLength and WholeWordMatching according to the mode flags. MatchText looks for
 * those words in a text, and TrimToTail cuts what was fed down to a tail that is carried into the
 * next piece. Feed copies the loop the text sources run, so the table cases show how matches
 * behave across piece boundaries. Found flags on the words stay set between calls until
 * ResetWordFlags clears them.
 */
#include "TextMatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scovadoc {
namespace {

// Exactly one of the three mode flags is set from this value, so a test cannot end up with two
// modes at once.
enum Mode { Standard, AllWords, AnyWord };

// The flags are set before SetSearchText because the expectations below read Words, MaxWordLength
// and WholeWordMatching as the results of SetSearchText under these flags.
TextMatcher Make(Mode mode, const std::string& text, bool caseSensitive = false, bool wholeWords = false) {
  TextMatcher m;
  m.StandardSearch = mode == Standard;
  m.AllWords = mode == AllWords;
  m.AnyWord = mode == AnyWord;
  m.CaseSensitive = caseSensitive;
  m.WholeWords = wholeWords;
  m.SetSearchText(text);
  return m;
}

// What the text sources do: append each piece to the carried tail, match, and
// keep the tail on a miss. Pieces are upper-cased like the sources do.
bool Feed(TextMatcher& m, const std::vector<std::string>& pieces) {
  std::string carried;
  // The piece is taken by value so upper-casing it leaves the caller's vector unchanged.
  for (std::string piece : pieces) {
    // Only ASCII a–z are folded, the same as the search words: "perché" becomes "PERCHé" in the
    // table below.
    if (!m.CaseSensitive)
      for (char& c : piece)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    carried += piece;
    // Passing false means the words are compared as they are, without UTF-8 normalisation.
    if (m.MatchText(carried, false)) return true;
    // On a miss only the last MaxWordLength bytes are kept. For "abcdef" (6 bytes) the first piece
    // "xx abc" is 6 bytes and stays whole, so "xx abcdef yy" matches on the second piece.
    m.TrimToTail(carried);
  }
  return false;
}

// The cases show the rules. The any-word and all-words modes split at spaces and drop empty words,
// but a tab between two words keeps them as one word. Tabs and line ends at either end are
// dropped, and duplicates are kept. Standard mode keeps the text whole, spaces included. An empty
// phrase still gives one empty word, while a blank any-word text gives none.
TEST(SetSearchText, WordsOfEachMode) {
  const struct {
    Mode mode;
    bool caseSensitive;
    std::string text;
    std::vector<std::string> words;
  } cases[] = {
      {AnyWord, false, "  due   parole ", {"DUE", "PAROLE"}},
      {AllWords, true, "Alfa\tBeta gamma", {"Alfa\tBeta", "gamma"}},
      {AllWords, false, "\t alfa alfa \r\n", {"ALFA", "ALFA"}},
      {Standard, false, " due ", {" DUE "}},
      {Standard, true, "", {""}},
      {AnyWord, false, "   ", {}},
      {Standard, false, "perché", {"PERCHé"}},
  };
  for (const auto& c : cases) {
    TextMatcher m = Make(c.mode, c.text, c.caseSensitive);
    std::vector<std::string> words;
    for (const auto& w : m.Words) words.push_back(w.Text);
    EXPECT_EQ(words, c.words) << "'" << c.text << "'";
  }
  // The length is counted in bytes: four ASCII bytes plus two for the à gives 6.
  EXPECT_EQ(Make(Standard, "città").MaxWordLength, 6) << "bytes, not letters";
  EXPECT_EQ(Make(AnyWord, "a bbb cc").MaxWordLength, 3);
  // WholeWordMatching follows WholeWords only in standard mode; the all-words mode drops it.
  EXPECT_TRUE(Make(Standard, "x", false, true).WholeWordMatching);
  EXPECT_FALSE(Make(AllWords, "x", false, true).WholeWordMatching);
}

TEST(MatchText, TableOfModesAndTexts) {
  const struct {
    const char* name;
    Mode mode;
    bool caseSensitive, wholeWords;
    std::string search;
    std::vector<std::string> pieces;
    bool found;
  } cases[] = {
      {"phrase as typed", Standard, false, false, " due ", {"sono due cose"}, true},
      {"phrase needs its spaces", Standard, false, false, " due ", {"due cose"}, false},
      {"ascii folds", Standard, false, false, "Perche", {"perche no"}, true},
      {"accents do not fold", Standard, false, false, "perché", {"PERCHÉ NO"}, false},
      {"case sensitive", Standard, true, false, "Casa", {"la casa"}, false},
      {"whole word after dot", Standard, false, true, "CASA", {"LA CASA."}, true},
      {"underscore separates", Standard, false, true, "CASA", {"CASA_1"}, true},
      {"start of text", Standard, false, true, "CASA", {"CASA blu"}, true},
      {"end of text", Standard, false, true, "CASA", {"una CASA"}, true},
      {"inside a word", Standard, false, true, "CASA", {"CASALE"}, false},
      {"at sign is a letter", Standard, false, true, "CASA", {"CASA@x"}, false},
      {"tab separates", Standard, false, true, "CASA", {"CASA\tx"}, true},
      {"CR separates", Standard, false, true, "CASA", {"CASA\r\nx"}, true},
      {"LF separates", Standard, false, true, "CASA", {"x\nCASA\nx"}, true},
      {"high bytes are letters", Standard, false, true, "CITT", {"CITTà"}, false},
      {"overlapping occurrences", Standard, false, true, "AA", {"AAA AA"}, true},
      {"only overlapping misses", Standard, false, true, "AA", {"AAA AAB"}, false},
      {"whole words ignored in all-words", AllWords, false, true, "CASA", {"CASALE"}, true},
      {"whole words ignored in any-word", AnyWord, false, true, "CASA", {"CASALE"}, true},
      {"all words over pieces", AllWords, false, false, "alfa beta", {"alfa", "x", "y", "beta"}, true},
      {"all words, one missing", AllWords, false, false, "alfa beta", {"alfa", "alfa again"}, false},
      {"duplicate words", AllWords, false, false, "alfa alfa", {"alfa"}, true},
      {"any word", AnyWord, false, false, "alfa beta", {"only beta"}, true},
      {"empty phrase", Standard, false, false, "", {"anything"}, false},
      {"blank any-word", AnyWord, false, false, "  ", {"anything"}, false},
      {"phrase across pieces", Standard, false, false, "abcdef", {"xx abc", "def yy"}, true},
      {"whole word across pieces", Standard, false, true, "CIAO", {"bla CIA", "O bla"}, true},
      {"whole word after a cut tail", Standard, false, true, "CIAO", {"bla XCIA", "O bla"}, false},
      {"cut tail still finds later", Standard, false, true, "CIAO", {"bla XCIA", "O CIAO"}, true},
      {"word ending a piece", Standard, false, true, "CASA", {"la CASA", "LE"}, true},
  };
  // A fresh matcher for each case keeps Found flags from one case out of the next. In "whole word
  // across pieces" the tail " CIA" plus "O bla" makes " CIAO bla", a whole word. In "after a cut
  // tail" the tail "XCIA" puts an X in front of CIAO, so it is not whole. The end of the carried
  // text counts as a word edge, so "LA CASA" matches before "LE" arrives.
  for (const auto& c : cases) {
    TextMatcher m = Make(c.mode, c.search, c.caseSensitive, c.wholeWords);
    EXPECT_EQ(Feed(m, c.pieces), c.found) << c.name;
  }
}

TEST(MatchText, FlagsStayUntilReset) {
  TextMatcher m = Make(AllWords, "alfa beta");
  // In all-words mode a partial hit returns false but sets the word's Found flag, so the next call
  // only needs BETA.
  EXPECT_FALSE(m.MatchText("ALFA", false));
  EXPECT_TRUE(m.Words[0].Found);
  EXPECT_TRUE(m.MatchText("BETA", false));
  m.ResetWordFlags();
  EXPECT_FALSE(m.Words[0].Found);
  // After the reset ALFA's flag is gone, and BETA alone is no longer enough.
  EXPECT_FALSE(m.MatchText("BETA", false));
}

TEST(MatchText, NormalisesWordsOnlyWhenAsked) {
  TextMatcher m = Make(Standard, "citt\xE0 di");  // Latin-1 à: not UTF-8
  // With true the Latin-1 byte in the word becomes '?', so "CITT? DI" matches the text.
  EXPECT_TRUE(m.MatchText("CITT? DI ROMA", true));
  // This clears any flag set by the match above, so the next result depends on that call alone.
  m.ResetWordFlags();
  EXPECT_FALSE(m.MatchText("CITT? DI ROMA", false));
}

TEST(TrimToTail, KeepsTheLongestWordsLength) {
  // The search text "CIAOX" is 5 bytes long, so the 16-byte text keeps only its last five bytes.
  TextMatcher plain = Make(Standard, "CIAOX");
  std::string text = "XXXXXXXXXXXXCIAO";
  plain.TrimToTail(text);
  EXPECT_EQ(text, "XCIAO");

  // With whole words the tail keeps the same length: its first byte is the
  // neighbour that decides whether a word continuing in the next piece is whole.
  TextMatcher whole = Make(Standard, "CIAOX", false, true);
  text = "XXXXXXXXXXXXCIAO";
  whole.TrimToTail(text);
  EXPECT_EQ(text, "XCIAO");

  text = "abc";
  whole.TrimToTail(text);
  EXPECT_EQ(text, "abc") << "a shorter text stays whole";

  // With no words, nothing is kept.
  TextMatcher none = Make(AnyWord, "");
  text = "abc";
  none.TrimToTail(text);
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace scovadoc
