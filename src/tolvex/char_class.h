// The lexer's character classes: word, payload and digit characters.
#pragma once

#include <array>
#include <cstdint>

#include "generated/word_ranges.h"

namespace tolvex {

namespace detail {

// ASCII word characters: letters, digits and _ - . / +.
constexpr std::array<bool, 128> asciiWordTable() {
  std::array<bool, 128> t{};
  for (int c = '0'; c <= '9'; ++c) t[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
  for (char c : {'_', '-', '.', '/', '+'}) t[static_cast<unsigned char>(c)] = true;
  return t;
}

inline constexpr std::array<bool, 128> ASCII_WORD = asciiWordTable();

}  // namespace detail

inline bool isDigit(char32_t c) {
  return c >= '0' && c <= '9';
}

// Letters, numbers and marks of any script, plus the five ASCII joiners _ - . / +.
inline bool isWordChar(char32_t c) {
  return c < 128 ? detail::ASCII_WORD[c] : nestrel::isWordCodePoint(c);
}

// What may follow #, ~ and ^: word characters, colons and equals signs.
inline bool isPayloadChar(char32_t c) {
  return c == ':' || c == '=' || isWordChar(c);
}

}  // namespace tolvex
