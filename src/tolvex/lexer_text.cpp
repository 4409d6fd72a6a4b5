// The lexer's free-text tokens: strings, quoted symbol names, comments and header lines. These
// can be megabytes long (a picture as a data URI), so plain ASCII is skipped eight bytes at a
// time and the content is copied once, straight into the token's text.
#include <cstdint>
#include <cstring>
#include <utility>

#include "tolvex/error.h"
#include "tolvex/lexer.h"
#include "tolvex/utf8.h"

namespace tolvex {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// Non-zero exactly when some byte of x is zero.
constexpr std::uint64_t zeroByte(std::uint64_t x) {
  return (x - kOnes) & ~x & kHighs;
}

// Skips ASCII bytes other than a, b and c; stops at one of them, at a non-ASCII byte, or at
// the end.
std::size_t skipPlain(std::string_view s, std::size_t p, char a, char b, char c) {
  const std::uint64_t ma = kOnes * static_cast<unsigned char>(a);
  const std::uint64_t mb = kOnes * static_cast<unsigned char>(b);
  const std::uint64_t mc = kOnes * static_cast<unsigned char>(c);
  while (p + 8 <= s.size()) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + p, 8);
    if ((w & kHighs) | zeroByte(w ^ ma) | zeroByte(w ^ mb) | zeroByte(w ^ mc)) break;
    p += 8;
  }
  while (p < s.size()) {
    char ch = s[p];
    if ((static_cast<unsigned char>(ch) & 0x80) || ch == a || ch == b || ch == c) break;
    ++p;
  }
  return p;
}

std::string_view trimmed(std::string_view s) {
  constexpr const char* kBlank = " \t\r\v\f";
  std::size_t first = s.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlank) - first + 1);
}

}  // namespace

void Lexer::readLineToken(TokenType type, std::size_t markerLength) {
  std::size_t p = pos_ + markerLength;
  std::size_t col = col_ + markerLength;
  for (;;) {
    std::size_t plainEnd = skipPlain(src_, p, '\n', '\n', '\n');
    col += plainEnd - p;
    p = plainEnd;
    if (p >= src_.size() || src_[p] == '\n') break;
    DecodedCodePoint d = decodeUtf8(src_, p);
    if (d.length == 0) failUtf8(line_, col, p);
    p += d.length;
    ++col;
  }
  std::string_view text = trimmed(src_.substr(pos_ + markerLength, p - pos_ - markerLength));
  pos_ = p;
  col_ = col;
  return make(type, text);
}

void Lexer::readString() {
  return makeOwned(TokenType::String, readQuoted(pos_, false));
}

std::string Lexer::readQuoted(std::size_t quotePos, bool symbol) {
  const char* unterminated =
      symbol ? "unterminated quoted symbol name" : "unterminated string literal";
  const char* unterminatedEscape =
      symbol ? "unterminated escape in symbol name" : "unterminated escape in string";
  const char* escapePlace = symbol ? " in symbol name" : " in string";

  std::size_t p = quotePos + 1;
  std::size_t line = line_;
  std::size_t col = col_ + (p - pos_);
  bool escaped = false;
  for (;;) {
    std::size_t plainEnd = skipPlain(src_, p, '"', '\\', '\n');
    col += plainEnd - p;
    p = plainEnd;
    if (p >= src_.size()) fail(unterminated);
    char c = src_[p];
    if (c == '"') break;
    if (c == '\n') {
      ++line;
      col = 1;
      ++p;
    } else if (c == '\\') {
      if (p + 1 >= src_.size()) fail(unterminatedEscape);
      char e = src_[p + 1];
      if (e != 'n' && e != 't' && e != 'r' && e != '"' && e != '\\') {
        DecodedCodePoint d = decodeUtf8(src_, p + 1);
        if (d.length == 0) failUtf8(line, col + 1, p + 1);
        fail("invalid escape sequence \\" + std::string(src_.substr(p + 1, d.length)) +
             escapePlace);
      }
      escaped = true;
      p += 2;
      col += 2;
    } else {
      DecodedCodePoint d = decodeUtf8(src_, p);
      if (d.length == 0) failUtf8(line, col, p);
      p += d.length;
      ++col;
    }
  }

  std::string_view raw = src_.substr(quotePos + 1, p - quotePos - 1);
  pos_ = p + 1;
  line_ = line;
  col_ = col + 1;
  if (!escaped) return std::string(raw);
  std::string text;
  text.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      text.push_back(raw[i]);
      continue;
    }
    switch (raw[++i]) {
      case 'n':
        text.push_back('\n');
        break;
      case 't':
        text.push_back('\t');
        break;
      case 'r':
        text.push_back('\r');
        break;
      default:
        text.push_back(raw[i]);
        break;  // the quote and the backslash stand for themselves
    }
  }
  return text;
}

}  // namespace tolvex
