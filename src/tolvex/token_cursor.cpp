// Token look-ahead for the parser.
#include "tolvex/token_cursor.h"

#include <utility>

#include "tolvex/error.h"

namespace tolvex {

TokenCursor::TokenCursor(std::vector<Token> tokens) : tokens_(std::move(tokens)) {
  if (tokens_.empty() || tokens_.back().type != TokenType::Eof) {
    Token eof;
    if (!tokens_.empty()) {
      eof.line = tokens_.back().line;
      eof.col = tokens_.back().col;
    }
    tokens_.push_back(std::move(eof));
  }
}

Token& TokenCursor::take() {
  Token& token = tokens_[cursor_];
  if (cursor_ + 1 < tokens_.size()) ++cursor_;
  return token;
}

bool TokenCursor::atSeparator() const {
  TokenType t = peek().type;
  return t == TokenType::Newline || t == TokenType::Comma;
}

bool TokenCursor::atValueEnd() const {
  TokenType t = peek().type;
  return atSeparator() || t == TokenType::RBrace || t == TokenType::RBracket || t == TokenType::Eof;
}

std::size_t TokenCursor::skipSeparators() {
  std::size_t n = 0;
  for (; atSeparator(); ++n) take();
  return n;
}

std::optional<std::string> TokenCursor::trailingComment() {
  if (peek().type != TokenType::Comment || peek().line != previous().line) return std::nullopt;
  return std::move(take().text);
}

void TokenCursor::fail(const Token& at, std::string reason) const {
  throw NotationError(at.line, at.col, std::move(reason));
}

}  // namespace tolvex
