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

TEST(Utf8, AsciiCaseAndLength) {
  EXPECT_EQ(AsciiUpper("perché Zz{"), "PERCHé ZZ{");
  EXPECT_EQ(AsciiLower("PERCHÉ .ODT"), "perchÉ .odt");
  EXPECT_TRUE(IsAscii("abc\x7F"));
  EXPECT_FALSE(IsAscii("abc\x80"));
  EXPECT_EQ(Utf8Length("città"), 5u);
  EXPECT_EQ(Utf8Length(""), 0u);
}

}  // namespace
}  // namespace scovadoc
