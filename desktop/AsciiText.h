// Small text helpers that treat only ASCII specially: case folding of the
// letters a-z and A-Z, and trimming of blanks.
#pragma once

#include <string>
#include <string_view>

namespace scovadoc {

// "a" to "z" become "A" to "Z" (and back); every other byte stays.
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);

// The text without the given blank bytes at both ends.
std::string Trim(std::string_view text, std::string_view blanks = " \t\r\n");

}  // namespace scovadoc
