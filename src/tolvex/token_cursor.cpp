// Token look-ahead for the parser.
#include "tolvex/token_cursor.h"

#include <utility>

#include "tolvex/error.h"

namespace tolvex {

// Gives the parser a current token and the last one taken, from either a finished list or a live
// lexer. take() records the current token in taken_ and then advances, while the at... tests only
// look. Eof is never passed, so list_ must end in one or index_ would run off its end.
TokenCursor::TokenCursor(std::vector<Token> tokens) : list_(std::move(tokens)) {
  if (list_.empty() || list_.back().type != TokenType::Eof) {
    Token eof;
    if (!list_.empty()) {
      eof.line = list_.back().line;
      eof.col = list_.back().col;
    }
    list_.push_back(std::move(eof));
  }
  current_ = taken_ = &list_[0];
}

TokenCursor::TokenCursor(Lexer& lexer) : lexer_(&lexer) {
  advance();
}

void TokenCursor::advance() {
  if (!lexer_) {
    current_ = &list_[++index_];
    return;
  }
  // Fills the slot that does not hold the token just taken, so the reference from take() survives
  // this read; the next advance overwrites it.
  current_ = current_ == &slots_[0] ? &slots_[1] : &slots_[0];
  lexer_->nextToken(*current_);
}

Token& TokenCursor::take() {
  taken_ = current_;
  if (taken_->type != TokenType::Eof) advance();
  return *taken_;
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
  // A comment on a later line stays unread, since it does not trail the token just taken.
  if (peek().type != TokenType::Comment || peek().line != previous().line) return std::nullopt;
  return std::move(take().text);
}

void TokenCursor::fail(const Token& at, std::string reason) const {
  fail(at.line, at.col, std::move(reason));
}

void TokenCursor::fail(std::size_t line, std::size_t col, std::string reason) const {
  throw NotationError(line, col, std::move(reason));
}

}  // namespace tolvex
