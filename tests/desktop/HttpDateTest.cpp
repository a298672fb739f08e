#include <gtest/gtest.h>

#include <regex>

#include "HttpDate.h"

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
  EXPECT_TRUE(std::regex_match(
      MailDateNow(),
      std::regex(
          R"((Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d\d:\d\d:\d\d [+-]\d{4})")))
      << MailDateNow();
}

}  // namespace
}  // namespace scovadoc
