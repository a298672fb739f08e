#include "Utf8.h"

#include <gtest/gtest.h>

namespace scovadoc {
namespace {

TEST(NormaliseUtf8, ReplacesEachBadByteWithAQuestionMark) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"plain ascii", "plain ascii"},
      {"citt\xC3\xA0 \xE2\x82\xAC \xF0\x9F\x98\x80", "citt\xC3\xA0 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"citt\xE0 di", "citt? di"},            // Latin-1 à: a lead byte without continuation
      {"\xC3", "?"},                          // cut at the end
      {"\xE2\x82" "A", "??A"},                 // cut three-byte sequence
      {"\x80\xBF", "??"},                     // lone continuation bytes
      {"\xC0\xAF", "??"},                     // overlong
      {"\xED\xA0\x80", "???"},                // UTF-16 surrogate
      {"\xF4\x90\x80\x80", "????"},           // past U+10FFFF
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(NormaliseUtf8(c.in), c.out) << c.in;
}

TEST(NormaliseUtf8, FindsBadBytesAtEveryOffsetOfLongerText) {
  // Long ASCII runs are skipped eight bytes at a time: a sequence at any
  // offset, in the middle or the ragged end, must still be checked.
  for (size_t at = 0; at <= 20; ++at) {
    const std::string before(at, 'a'), after(20 - at, 'b');
    EXPECT_EQ(NormaliseUtf8(before + "\xE0" + after), before + "?" + after) << at;
    EXPECT_EQ(NormaliseUtf8(before + "\xC3\xA0" + after), before + "\xC3\xA0" + after) << at;
    EXPECT_EQ(NormaliseUtf8(before + "\xE2\x82\xAC\x80" + after), before + "\xE2\x82\xAC?" + after) << at;
    EXPECT_EQ(NormaliseUtf8(before + "\xF0\x9F\x98"), before + "???") << at;
  }
}

TEST(Utf8, AsciiCaseAndLength) {
  EXPECT_EQ(AsciiUpper("perché Zz{"), "PERCHé ZZ{");
  EXPECT_EQ(AsciiLower("PERCHÉ .ODT"), "perchÉ .odt");
  EXPECT_EQ(Utf8Length("città"), 5u);
  EXPECT_EQ(Utf8Length(""), 0u);
}

}  // namespace
}  // namespace scovadoc
