// The parser's view of the tokens: one token of look-ahead, read from a lexer as the parser
// goes or from a list lexed beforehand.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tolvex/lexer.h"
#include "tolvex/token.h"
#include "tolvex/value.h"

namespace tolvex {

class TokenCursor {
 public:
  // A complete list; an EOF token is added when it does not end in one.
  explicit TokenCursor(std::vector<Token> tokens);
  // Tokens read from the lexer one at a time, so they never all sit in memory at once.
  explicit TokenCursor(Lexer& lexer);
  // The cursor points into itself.
  TokenCursor(const TokenCursor&) = delete;
  TokenCursor& operator=(const TokenCursor&) = delete;

  const Token& peek() const { return *current_; }
  // The current token, moving past it (EOF stays put). The token stays valid, and its text may
  // be moved out, until the next call.
  Token& take();
  // The last token taken.
  const Token& previous() const { return *taken_; }

  bool atSeparator() const;
  // A separator, a closing brace or bracket, or the end: where a value cannot begin.
  bool atValueEnd() const;
  // Skips line breaks and commas; returns how many.
  std::size_t skipSeparators();
  // Takes a comment standing on the line of the last token taken.
  std::optional<std::string> trailingComment();

  [[noreturn]] void fail(const Token& at, std::string reason) const;
  [[noreturn]] void fail(std::size_t line, std::size_t col, std::string reason) const;

  // Whether the last error came from the lexer rather than from the grammar.
  bool lexerFailed() const { return lexer_ && lexer_->failed(); }

  // Comments a sequence, table or typed array could not attach to an item of its own; the
  // container around it takes them for its next item.
  Comments leftover;

 private:
  void advance();

  Lexer* lexer_ = nullptr;
  std::vector<Token> list_;
  std::size_t index_ = 0;
  // Read from a lexer, tokens alternate between two slots, so taking one moves nothing.
  Token slots_[2];
  Token* current_ = &slots_[0];
  Token* taken_ = &slots_[0];
};

}  // namespace tolvex
