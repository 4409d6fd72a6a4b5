// The parser's view of the token list: look-ahead, taking tokens, separators and errors.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tolvex/token.h"
#include "tolvex/value.h"

namespace tolvex {

class TokenCursor {
 public:
  // Adds an EOF token when the list does not end in one.
  explicit TokenCursor(std::vector<Token> tokens);

  // Past the end, the EOF token.
  const Token& peek() const { return tokens_[cursor_]; }
  // The current token, moving past it (EOF stays put). Callers may move its text out.
  Token& take();
  // The last token taken.
  const Token& previous() const { return tokens_[cursor_ == 0 ? 0 : cursor_ - 1]; }

  bool atSeparator() const;
  // A separator, a closing brace or bracket, or the end: where a value cannot begin.
  bool atValueEnd() const;
  // Skips line breaks and commas; returns how many.
  std::size_t skipSeparators();
  // Takes a comment standing on the line of the last token taken.
  std::optional<std::string> trailingComment();

  [[noreturn]] void fail(const Token& at, std::string reason) const;

  // Comments a sequence, table or typed array could not attach to an item of its own; the
  // container around it takes them for its next item.
  Comments leftover;

 private:
  std::vector<Token> tokens_;
  std::size_t cursor_ = 0;
};

}  // namespace tolvex
