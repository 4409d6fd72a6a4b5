// Spelling of strings, names, keys and dates.
#include "files/spelling.h"

#include <array>
#include <cstdio>

#include "generated/word_ranges.h"
#include "model/utf8.h"

namespace nestrel {

namespace {

constexpr std::array<std::string_view, 6> LITERAL_WORDS{"true", "false", "null",
                                                        "nan",  "inf",   "-inf"};

bool isWordChar(char32_t c) {
  if (c < 0x80) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == '/' || c == '+';
  }
  return isWordCodePoint(c);
}

bool isLiteral(std::string_view text) {
  for (const std::string_view word : LITERAL_WORDS) {
    if (text == word) return true;
  }
  return false;
}

bool digit(char c) {
  return c >= '0' && c <= '9';
}

// Two digits at s[i], i+1.
bool twoDigits(std::string_view s, std::size_t i) {
  return i + 1 < s.size() && digit(s[i]) && digit(s[i + 1]);
}

}  // namespace

void appendString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const char* escape = nullptr;
    switch (c) {
      case '\\':
        escape = "\\\\";
        break;
      case '"':
        escape = "\\\"";
        break;
      case '\n':
        escape = "\\n";
        break;
      case '\r':
        escape = "\\r";
        break;
      case '\t':
        escape = "\\t";
        break;
      default:
        if (c < 0x20) {
          char message[64];
          std::snprintf(message, sizeof message, "a control character (U+%04x) cannot be written",
                        static_cast<unsigned>(c));
          throw WriteFailure(message);
        }
        continue;
    }
    out.append(text.data() + run, i - run);
    out += escape;
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

bool isWord(std::string_view text) {
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size();) {
    if (!isWordChar(nextCodePoint(text, i))) return false;
  }
  return true;
}

void appendName(std::string& out, std::string_view name) {
  out += ':';
  if (isWord(name) && !isLiteral(name)) {
    out += name;
  } else {
    appendString(out, name);
  }
}

void appendKey(std::string& out, std::string_view key) {
  // A bare key must lex as a word: not a number, date or time (which begin with a digit or a
  // hyphen and a digit), not a comment or reference (which begin with -- or ->).
  const bool bare = isWord(key) && !isLiteral(key) && !digit(key[0]) &&
                    !(key.size() > 1 && key[0] == '-' && (digit(key[1]) || key[1] == '-'));
  if (bare) {
    out += key;
  } else {
    appendString(out, key);
  }
}

bool isDateToken(std::string_view s) {
  // yyyy-mm[-dd[(T| )hh:mm[:ss[.f+]][Z|(+|-)hh:mm]]]
  if (!(twoDigits(s, 0) && twoDigits(s, 2) && s.size() >= 7 && s[4] == '-' && twoDigits(s, 5))) {
    return false;
  }
  std::size_t i = 7;
  if (i == s.size()) return true;
  if (!(s[i] == '-' && twoDigits(s, i + 1))) return false;
  i += 3;
  if (i == s.size()) return true;
  if (!((s[i] == 'T' || s[i] == ' ') && twoDigits(s, i + 1) && i + 3 < s.size() &&
        s[i + 3] == ':' && twoDigits(s, i + 4))) {
    return false;
  }
  i += 6;
  if (i < s.size() && s[i] == ':' && twoDigits(s, i + 1)) {
    i += 3;
    if (i + 1 < s.size() && s[i] == '.' && digit(s[i + 1])) {
      i += 1;
      while (i < s.size() && digit(s[i])) ++i;
    }
  }
  if (i < s.size() && s[i] == 'Z') {
    ++i;
  } else if (i < s.size() && (s[i] == '+' || s[i] == '-') && twoDigits(s, i + 1) &&
             i + 3 < s.size() && s[i + 3] == ':' && twoDigits(s, i + 4)) {
    i += 6;
  }
  return i == s.size();
}

}  // namespace nestrel
