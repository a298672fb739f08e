/*
 * Checks the file-name matching used by the search. MatchesMask compares a name with one wildcard
 * mask, ignoring letter case. SplitMaskList turns a semicolon-separated list into trimmed masks
 * and drops the empty or blank ones.
 */
#include "FileMask.h"

#include <gtest/gtest.h>

namespace scovadoc {
namespace {

TEST(FileMask, WildcardsIgnoringCase) {
  const struct {
    const char *name, *mask;
    bool match;
  } cases[] = {
      {"Report.ODT", "*.odt", true},     {"Report.odt.bak", "*.odt", false}, {"rel2024.odt", "rel*.odt", true},
      {"arel.odt", "rel*.odt", false},   {"a.odt", "?.odt", true},           {"à.odt", "?.odt", true},
      {"ab.odt", "?.odt", false},        {".odt", "*.odt", true},            {"x.odt", "*", true},
      {"", "*", true},                   {"abc", "a*c*", true},              {"abcbc", "*bc", true},
      {"abcbd", "*bc", false},           {"NOTE.TXT", "*.txt", true},        {"x.txt", "X.TXT", true},
  };
  // The mask must cover the whole name. "*bc" matches "abcbc" because * can take "abc", but fails
  // "abcbd", whose tail is "bd". "?" takes exactly one character, including "à".
  for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

TEST(FileMask, SplitDropsEmptyAndBlankMasks) {
  EXPECT_EQ(SplitMaskList("*.odt;*.pdf;"), (std::vector<std::string>{"*.odt", "*.pdf"}));
  EXPECT_EQ(SplitMaskList(" ; ;"), std::vector<std::string>{});
  EXPECT_EQ(SplitMaskList(" a* "), std::vector<std::string>{"a*"});
}

}  // namespace
}  // namespace scovadoc
