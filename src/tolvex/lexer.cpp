// The lexer's dispatch on a token's first character, and the sigil tokens.
#include "tolvex/lexer.h"

#include <cstdio>
#include <limits>
#include <utility>

#include "tolvex/byte_text.h"
#include "tolvex/char_class.h"
#include "tolvex/error.h"
#include "tolvex/utf8.h"

namespace tolvex {

Lexer::Lexer(std::string_view src) : src_(src) {
  if (src_.substr(0, 3) == "\xEF\xBB\xBF") src_.remove_prefix(3);
}

// Takes the position from the saved start, not the cursor, so callers may advance first. Clearing
// and appending reuses the token's text storage, and a payload left from an earlier token is
// dropped.
void Lexer::make(TokenType type, std::string_view text) {
  out_->type = type;
  out_->text.clear();
  out_->text.append(text);
  if (out_->payload.index() != 0) out_->payload.emplace<std::monostate>();
  out_->line = startLine_;
  out_->col = startCol_;
}

// Lets make reset the payload and set the position with an empty text, then moves the finished
// string in, which spares a copy of long strings.
void Lexer::makeOwned(TokenType type, std::string&& text) {
  make(type, {});
  out_->text = std::move(text);
}

void Lexer::fail(std::string reason) const {
  failed_ = true;
  throw NotationError(startLine_, startCol_, std::move(reason));
}

void Lexer::failUtf8(std::size_t line, std::size_t col, std::size_t at) const {
  char hex[8];
  // The inner cast matters where char is signed: byte 0xFF would otherwise widen to a negative int
  // and print as FFFFFFFF instead of FF.
  std::snprintf(hex, sizeof hex, "%02X",
                static_cast<unsigned>(static_cast<unsigned char>(src_[at])));
  failed_ = true;
  throw NotationError(line, col, std::string("invalid UTF-8 byte 0x") + hex);
}

// Returns p itself, with a count of 0, when no word character stands there; callers test that
// count for an empty name. Bytes and code points are kept apart because offsets move by bytes and
// columns by code points: a two-byte letter adds 2 to p but 1 to the count.
std::size_t Lexer::wordEnd(std::size_t p, std::size_t& codePoints) const {
  codePoints = 0;
  while (p < src_.size()) {
    auto b = static_cast<unsigned char>(src_[p]);
    if (b < 0x80) {
      if (!detail::ASCII_WORD[b]) break;
      ++p;
    } else {
      // An ill-formed byte ends the run; it is reported when a token starts on it.
      DecodedCodePoint d = decodeUtf8(src_, p);
      if (d.length == 0 || !nestrel::isWordCodePoint(d.value)) break;
      p += d.length;
    }
    ++codePoints;
  }
  return p;
}

// Joins word runs across ':' and '='. Each pass either consumes one of these separators or
// returns, so the loop ends even where a run is empty, as between two '=' signs.
std::size_t Lexer::payloadEnd(std::size_t p, std::size_t& codePoints) const {
  codePoints = 0;
  for (;;) {
    std::size_t run;
    p = wordEnd(p, run);
    codePoints += run;
    if (p < src_.size() && (src_[p] == ':' || src_[p] == '=')) {
      ++p;
      ++codePoints;
    } else {
      return p;
    }
  }
}

bool Lexer::isWordAt(std::size_t p) const {
  if (p >= src_.size()) return false;
  DecodedCodePoint d = decodeUtf8(src_, p);
  return d.length != 0 && isWordChar(d.value);
}

void Lexer::advance(std::size_t end, std::size_t codePoints) {
  pos_ = end;
  col_ += codePoints;
}

Token Lexer::nextToken() {
  Token token;
  nextToken(token);
  return token;
}

// Sets out_ and the start position first, since every make and fail below relies on them. At the
// end of the text the cursor stays put, which is why Eof repeats at the same position.
void Lexer::nextToken(Token& into) {
  out_ = &into;
  while (pos_ < src_.size() && (src_[pos_] == ' ' || src_[pos_] == '\t' || src_[pos_] == '\r')) {
    ++pos_;
    ++col_;
  }
  start_ = pos_;
  startLine_ = line_;
  startCol_ = col_;
  if (pos_ >= src_.size()) return make(TokenType::Eof, "");

  char r = src_[pos_];
  char next = pos_ + 1 < src_.size() ? src_[pos_ + 1] : '\0';
  // The view points at the local r, which is enough because make copies the text before returning.
  auto single = [&](TokenType type) {
    advance(pos_ + 1, 1);
    return make(type, std::string_view(&r, 1));
  };
  switch (r) {
    case '\n':
      // The cursor moves to the next line first, yet the token still carries the position of the
      // line break, saved above.
      ++pos_;
      ++line_;
      col_ = 1;
      return make(TokenType::Newline, "\n");
    case ',':
      return single(TokenType::Comma);
    case '{':
      return single(TokenType::LBrace);
    case '}':
      return single(TokenType::RBrace);
    case '[':
      return single(TokenType::LBracket);
    case ']':
      return single(TokenType::RBracket);
    case '|':
      return single(TokenType::Pipe);
    case '&':
    case '$':
    case '*':
    case '?':
    case '\\':
      fail(std::string("reserved sigil \"") + r + "\" is not allowed");
    case '%':
      return readLineToken(TokenType::Header, 1);
    case '-':
      if (next == '-') return readLineToken(TokenType::Comment, 2);
      if (next == '>') return readReference();
      // A hyphen that opens neither a comment nor a reference goes on to the checks after the
      // switch, where it may begin a number such as -5 or a word such as -inf.
      break;
    case '"':
      return readString();
    case '@':
      return readSigilName(TokenType::Identifier, "empty identifier name");
    case ':':
      return readSymbol();
    case '#':
      return readHash();
    case '~':
      return readBytes();
    case '^':
      return readArray();
    case '!':
      return readSigilName(TokenType::Extension, "empty extension name");
    default:
      break;
  }
  // Must come before readNumber, which would end the number in 2024-05 at the hyphen.
  if (isDigit(static_cast<unsigned char>(r)) && readDateOrTime()) return;
  if (isDigit(static_cast<unsigned char>(r)) ||
      (r == '-' && isDigit(static_cast<unsigned char>(next)))) {
    return readNumber();
  }
  if (isWordAt(pos_)) return readWord();
  failUnexpected();
}

// Decodes first so that a multi-byte character is quoted whole; past the failUtf8 check the length
// is at least 1.
void Lexer::failUnexpected() {
  DecodedCodePoint d = decodeUtf8(src_, pos_);
  if (d.length == 0) failUtf8(line_, col_, pos_);
  fail("unexpected character \"" + std::string(src_.substr(pos_, d.length)) + "\"");
}

// Blanks may separate the arrow from '@', but a line break may not. For "-> @ab", cols is 3 and
// run is 2, so the cursor moves 3 + 1 + 2 = 6 columns and the text is "ab".
void Lexer::readReference() {
  std::size_t p = pos_ + 2;
  std::size_t cols = 2;
  while (p < src_.size() && (src_[p] == ' ' || src_[p] == '\t')) {
    ++p;
    ++cols;
  }
  if (p >= src_.size() || src_[p] != '@') fail("expected @identifier after ->");
  std::size_t run;
  std::size_t end = wordEnd(p + 1, run);
  if (run == 0) fail("empty reference target");
  advance(end, cols + 1 + run);
  return make(TokenType::Reference, src_.substr(p + 1, end - p - 1));
}

void Lexer::readSigilName(TokenType type, const char* emptyMessage) {
  std::size_t run;
  std::size_t end = wordEnd(pos_ + 1, run);
  if (run == 0) fail(emptyMessage);
  // The name is cut before advance, which changes the pos_ it is measured from.
  std::string_view name = src_.substr(pos_ + 1, end - pos_ - 1);
  advance(end, 1 + run);
  return make(type, name);
}

void Lexer::readSymbol() {
  // readQuoted moves the cursor itself, across lines if need be, so this path has no advance. It
  // also skips the literal check below: :"true" is a valid symbol.
  if (pos_ + 1 < src_.size() && src_[pos_ + 1] == '"') {
    return makeOwned(TokenType::Symbol, readQuoted(pos_ + 1, true));
  }
  std::size_t run;
  std::size_t end = wordEnd(pos_ + 1, run);
  if (run == 0) fail("empty symbol name");
  std::string_view name = src_.substr(pos_ + 1, end - pos_ - 1);
  // Only an exact match is refused; a longer name that merely begins with a literal passes.
  for (std::string_view literal : {"true", "false", "null", "nan", "inf", "-inf"}) {
    if (name == literal) {
      std::string n(name);
      fail("\":" + n + "\" is a symbol named \"" + n + "\", not the literal \u2014 write " + n);
    }
  }
  advance(end, 1 + run);
  return make(TokenType::Symbol, name);
}

void Lexer::readHash() {
  std::size_t run;
  std::size_t end = payloadEnd(pos_ + 1, run);
  std::string_view full = src_.substr(pos_ + 1, end - pos_ - 1);
  std::size_t colon = full.find(':');
  // Exactly one colon is required: "#ab" and "#a:b:c" both fail here, so the split below is
  // unambiguous.
  if (colon == std::string_view::npos || full.find(':', colon + 1) != std::string_view::npos) {
    fail("malformed hash \"#" + std::string(full) + "\", expected #alg:hex");
  }
  std::optional<Bytes> digest = decodeHex(full.substr(colon + 1));
  if (!digest) fail("invalid hex in hash \"#" + std::string(full) + "\"");
  // The parts own their data, while the token's text keeps the whole payload without '#': "#a:ff"
  // gives the text "a:ff", the algorithm "a" and a one-byte digest.
  HashParts parts{std::string(full.substr(0, colon)), std::move(*digest)};
  advance(end, 1 + run);
  return make(TokenType::Hash, full, std::move(parts));
}

void Lexer::readBytes() {
  std::size_t run;
  std::size_t end = payloadEnd(pos_ + 1, run);
  std::string_view full = src_.substr(pos_ + 1, end - pos_ - 1);
  std::optional<Bytes> data;
  // A payload shorter than four characters simply compares unequal, and substr(4) is reached only
  // once the prefix has matched.
  if (full.substr(0, 4) == "hex:") {
    data = decodeHex(full.substr(4));
    if (!data) fail("invalid hex bytes \"~" + std::string(full) + "\"");
  } else if (full.substr(0, 4) == "b64:") {
    data = decodeBase64(full.substr(4));
    if (!data) fail("invalid base64 bytes \"~" + std::string(full) + "\"");
  } else {
    fail("unknown bytes sigil \"~" + std::string(full) + "\", expected ~hex: or ~b64:");
  }
  advance(end, 1 + run);
  // The data is set by now, since each branch that leaves it empty has thrown.
  return make(TokenType::Bytes, full, std::move(*data));
}

// The payload stays as undecoded text, and an empty one is passed on as it is.
void Lexer::readArray() {
  std::size_t run;
  std::size_t end = payloadEnd(pos_ + 1, run);
  std::string_view text = src_.substr(pos_ + 1, end - pos_ - 1);
  advance(end, 1 + run);
  return make(TokenType::Array, text);
}

void Lexer::readWord() {
  std::size_t run;
  std::size_t end = wordEnd(pos_, run);
  std::string_view word = src_.substr(pos_, end - pos_);
  advance(end, run);
  // Only a few short words are literals; most words are keys and never get this far.
  if (word.size() <= 5) {
    // The limit of five is the length of "false", the longest literal. Matching is exact, so
    // "True" remains a plain word.
    if (word == "true" || word == "false") return make(TokenType::Bool, word, word == "true");
    if (word == "null") return make(TokenType::Null, word);
    if (word == "nan") {
      return make(TokenType::Nan, word, std::numeric_limits<double>::quiet_NaN());
    }
    if (word == "inf") {
      return make(TokenType::Inf, word, std::numeric_limits<double>::infinity());
    }
    if (word == "-inf") {
      return make(TokenType::NegInf, word, -std::numeric_limits<double>::infinity());
    }
  }
  return make(TokenType::Word, word);
}

}  // namespace tolvex
