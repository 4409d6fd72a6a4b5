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

}  // namespace nestrel
