// Strict UTF-8 decoding, one code point at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvex {

struct DecodedCodePoint {
  char32_t value = 0;
  // Bytes taken; 0 when the bytes at the position are not well-formed UTF-8 (overlong forms,
  // surrogates, values past U+10FFFF and cut-off sequences included).
  std::size_t length = 0;
};

DecodedCodePoint decodeUtf8(std::string_view text, std::size_t pos);

void appendUtf8(std::string& out, char32_t c);

// Number of code points in well-formed UTF-8 (continuation bytes do not count).
std::size_t countCodePoints(std::string_view text);

}  // namespace tolvex
