// Byte-level helpers for UTF-8 text: validation with "?" replacement, ASCII
// upper-casing and code-point counting.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "AsciiText.h"

namespace scovadoc {

// The text decoded as UTF-8 and encoded again: well-formed text comes back
// unchanged; each byte that cannot start or continue a well-formed sequence
// (overlong forms, surrogates and values past U+10FFFF included) becomes "?".
std::string NormaliseUtf8(std::string_view text);
// The same in place. The size never changes (one "?" for each bad byte), so
// a caller can normalise text where it already lies, without allocating.
void NormaliseUtf8InPlace(char* data, size_t size);

// "a" to "z" become "A" to "Z"; every other byte stays.
void AsciiUpperInPlace(char* data, size_t size);

// Number of code points: bytes that are not UTF-8 continuation bytes.
size_t Utf8Length(std::string_view text);

}  // namespace scovadoc
