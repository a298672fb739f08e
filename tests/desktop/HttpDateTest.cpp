/*
 * Checks ParseHttpDate and MailDateNow. ParseHttpDate must accept blanks around the text, a
 * missing weekday, a lower-case month, a missing time and missing seconds. It returns 0 for
 * unreadable text and for impossible days or times, such as 29 February 2019 or 24:00:00.
 * MailDateNow depends on the clock, so only its fixed shape is checked.
 */
#include "HttpDate.h"

#include <gtest/gtest.h>

namespace scovadoc {
namespace {

TEST(HttpDate, ReadsTheDateAsWritten) {
  const struct {
    const char* text;
    TDateTime value;
  } cases[] = {
      {"Wed, 21 Oct 2015 07:28:00 GMT", EncodeDateTime(2015, 10, 21, 7, 28, 0)},
      {"  Wed, 21 Oct 2015 07:28:00 GMT  ", EncodeDateTime(2015, 10, 21, 7, 28, 0)},
      {"21 oct 2015 23:59:59", EncodeDateTime(2015, 10, 21, 23, 59, 59)},
      {"Thu, 29 Feb 2024 00:00:00 GMT", EncodeDateTime(2024, 2, 29)},
      {"Mon, 01 Jan 2001", EncodeDateTime(2001, 1, 1)},
      {"Mon, 01 Jan 2001 10:20 GMT", EncodeDateTime(2001, 1, 1, 10, 20, 0)},
  };
  // The results are compared as doubles, and streaming the text names the case that failed.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseHttpDate(c.text), c.value) << c.text;
}

TEST(HttpDate, AnythingElseIsZero) {
  for (const char* text :
       {"", "Wed, 21 Foo 2015 07:28:00 GMT", "Wed, 32 Oct 2015 07:28:00 GMT", "Fri, 29 Feb 2019 00:00:00 GMT",
        "Wed, 21 Oct 2015 24:00:00 GMT", "Wed, 21 Oct 2015 07:61:00 GMT", "Wed, 21 Oct", "Wed, x Oct 2015 07:28:00 GMT",
        "Wed, 21 Oct 2015 07:28:0a GMT", "Wednesday, 21-Oct-15 07:28:00 GMT"})
    EXPECT_EQ(ParseHttpDate(text), 0) << text;
}

TEST(MailDate, IsAnRfc5322DateWithTheLocalOffset) {
  // "Fri, 05 Mar 2021 14:07:09 +0100": letters, digits and signs in fixed places.
  const std::string date = MailDateNow();
  // Each character of shape stands for a class: 'A' is an upper-case letter, 'a' a lower-case
  // letter, '0' a digit and '+' either sign; any other character must appear exactly as written.
  const std::string shape = "Aaa, 00 Aaa 0000 00:00:00 +0000";
  // Stops before the loop below could index date past its end.
  ASSERT_EQ(date.size(), shape.size()) << date;
  for (size_t i = 0; i < shape.size(); ++i) {
    const char c = date[i];
    switch (shape[i]) {
      case 'A': EXPECT_TRUE(c >= 'A' && c <= 'Z') << date; break;
      case 'a': EXPECT_TRUE(c >= 'a' && c <= 'z') << date; break;
      case '0': EXPECT_TRUE(c >= '0' && c <= '9') << date; break;
      case '+': EXPECT_TRUE(c == '+' || c == '-') << date; break;
      default: EXPECT_EQ(c, shape[i]) << date;
    }
  }
}

}  // namespace
}  // namespace scovadoc
