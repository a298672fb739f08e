/*
 * Checks FormatThousands against a table: digits are grouped in threes from the right with dots,
 * and the minus sign goes before the first group, even for INT64_MIN.
 */
#include "FormatThousands.h"

#include <gtest/gtest.h>

#include <climits>

namespace scovadoc {
namespace {

TEST(FormatThousands, GroupsOfThreeWithDots) {
  const struct {
    int64_t n;
    const char* text;
  } cases[] = {
      {0, "0"},           {7, "7"},           {999, "999"},
      {1000, "1.000"},    {1234, "1.234"},    {1234567, "1.234.567"},
      {-1234, "-1.234"},  {-999, "-999"},     {INT64_MIN, "-9.223.372.036.854.775.808"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatThousands(c.n), c.text) << c.n;
}

}  // namespace
}  // namespace scovadoc
