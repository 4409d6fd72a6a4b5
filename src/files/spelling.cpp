// Spelling of strings, names, keys and dates.
#include "files/spelling.h"

#include <array>
#include <cstdio>

#include "model/utf8.h"
#include "tolvex/char_class.h"
#include "tolvex/date_time.h"

namespace nestrel {

namespace {

constexpr std::array<std::string_view, 6> LITERAL_WORDS{"true", "false", "null",
                                                        "nan",  "inf",   "-inf"};

bool isLiteral(std::string_view text) {
  for (const std::string_view word : LITERAL_WORDS) {
    if (text == word) return true;
  }
  return false;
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
    if (!tolvex::isWordChar(nextCodePoint(text, i))) return false;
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
  const bool bare =
      isWord(key) && !isLiteral(key) && !tolvex::isDigit(key[0]) &&
      !(key.size() > 1 && key[0] == '-' && (tolvex::isDigit(key[1]) || key[1] == '-'));
  if (bare) {
    out += key;
  } else {
    appendString(out, key);
  }
}

bool isDateToken(std::string_view s) {
  return !s.empty() && tolvex::matchDate(s) == s.size();
}

}  // namespace nestrel
