// The lexer: tolvex text to tokens, one at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "tolvex/token.h"

namespace tolvex {

// A guard, like the nesting limit: reading a digit run into an unbounded integer costs time
// quadratic in its length, so a number literal may hold at most this many digits.
inline constexpr std::size_t MAX_NUMBER_DIGITS = 10000;

class Lexer {
 public:
  // The text must outlive the lexer. A leading byte-order mark is skipped.
  explicit Lexer(std::string_view src);

  // The next token; after the last character, EOF at the same position on every call. Throws
  // NotationError for a lexical error, at the first character of the token being read (an
  // ill-formed UTF-8 byte is reported where it stands).
  Token nextToken();
  // The same, written over into, whose storage it reuses.
  void nextToken(Token& into);

  // Whether a request has failed with a lexical error.
  bool failed() const { return failed_; }

 private:
  // The token read: its type, text and position, with no payload.
  void make(TokenType type, std::string_view text);
  // The same with a payload, built in place.
  template <class Payload>
  void make(TokenType type, std::string_view text, Payload&& payload) {
    make(type, text);
    out_->payload.emplace<std::decay_t<Payload>>(std::forward<Payload>(payload));
  }
  void makeOwned(TokenType type, std::string&& text);
  [[noreturn]] void fail(std::string reason) const;
  [[noreturn]] void failUtf8(std::size_t line, std::size_t col, std::size_t at) const;

  // End of the longest run of word (or payload) characters from p; counts its code points.
  std::size_t wordEnd(std::size_t p, std::size_t& codePoints) const;
  std::size_t payloadEnd(std::size_t p, std::size_t& codePoints) const;
  bool isWordAt(std::size_t p) const;
  // Moves the cursor to end, on the same line, codePoints columns further.
  void advance(std::size_t end, std::size_t codePoints);

  void readLineToken(TokenType type, std::size_t markerLength);
  void readString();
  std::string readQuoted(std::size_t quotePos, bool symbol);
  void readReference();
  void readSigilName(TokenType type, const char* emptyMessage);
  void readSymbol();
  void readHash();
  void readBytes();
  void readArray();
  bool readDateOrTime();
  void readNumber();
  void readWord();
  [[noreturn]] void failUnexpected();

  std::string_view src_;
  Token* out_ = nullptr;  // the token being read
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::size_t col_ = 1;
  // Where the token being read starts.
  std::size_t start_ = 0;
  std::size_t startLine_ = 1;
  std::size_t startCol_ = 1;
  // Set before every throw: a caller can tell the lexer's errors from its own without a
  // try block around each request (which the WebAssembly build pays for on every call).
  mutable bool failed_ = false;
};

}  // namespace tolvex
