// Walking UTF-8 text by code point.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nestrel {

// The code point that starts at s[i]; advances i past it. A malformed or truncated sequence
// yields U+FFFD and advances one byte, so a walk always ends.
char32_t nextCodePoint(std::string_view s, std::size_t& i);

void appendUtf8(std::string& out, char32_t cp);

// Tab, line feed, vertical tab, form feed, carriage return, space, U+00A0, U+1680, U+2000 to
// U+200A, U+2028, U+2029, U+202F, U+205F, U+3000 and U+FEFF: what JavaScript's trim removes.
bool isWhiteSpace(char32_t c);

}  // namespace nestrel
