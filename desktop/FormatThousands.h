// Integers as decimal text with "." between groups of three digits.
#pragma once

#include <cstdint>
#include <string>

namespace scovadoc {

// 1234567 gives "1.234.567", -1234 gives "-1.234"; the separator is always ".",
// whatever the locale.
std::string FormatThousands(int64_t n);

}  // namespace scovadoc
