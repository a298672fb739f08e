// Dates of HTTP headers ("Wed, 21 Oct 2015 07:28:00 GMT") and of mail headers.
#pragma once

#include <string>

#include "TimeTexts.h"

namespace scovadoc {

// The date-time written in an HTTP date header, taken as it stands (the "GMT"
// zone is not converted). 0 when the text is not such a date.
TDateTime ParseHttpDate(const std::string& text);

// The current local time as an RFC 5322 date: "Fri, 05 Mar 2021 14:07:09 +0100".
std::string MailDateNow();

}  // namespace scovadoc
