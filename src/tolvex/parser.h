// The parser: a token list to a TolvexDocument, strictly, with located errors.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "tolvex/token.h"
#include "tolvex/token_cursor.h"
#include "tolvex/value.h"

namespace tolvex {

// Parses a text, reading tokens as it goes. A lexical error anywhere wins over a syntax error
// anywhere, exactly as if the whole text were lexed first: after a syntax error the rest of the
// text is still lexed. Throws NotationError; no partial document is ever returned.
TolvexDocument parse(std::string_view src);

class Parser {
 public:
  // The tokens of one text, ending in EOF (one is added if missing). Texts are moved out of the
  // tokens into the values, so a parser parses once.
  explicit Parser(std::vector<Token> tokens);
  // Reads the lexer's tokens as it needs them; the lexer must outlive the parser.
  explicit Parser(Lexer& lexer);

  // Nesting is followed with a stack of open containers on the heap, not with recursion: the
  // WebAssembly build runs on a browser's call stack, which a thousand levels of recursive
  // descent would exhaust.
  TolvexDocument parseDocument();

  // Whether the last error came from the lexer (only possible when reading from one).
  bool lexerFailed() const { return cursor_.lexerFailed(); }

 private:
  TolvexMap parseRootPairs();
  void readHeader(const Token& header, std::optional<BigInt>& version,
                  std::optional<std::string>& label) const;

  TokenCursor cursor_;
};

}  // namespace tolvex
