// The parser: a token list to a TolvexDocument, strictly, with located errors.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tolvex/token.h"
#include "tolvex/value.h"

namespace tolvex {

// Lexes the whole text first (so a lexical error anywhere wins over any syntax error), then
// parses it. Throws NotationError; no partial document is ever returned.
TolvexDocument parse(std::string_view src);

class Parser {
 public:
  // The tokens of one text, ending in EOF (one is added if missing). Texts are moved out of the
  // tokens into the values, so a parser parses once.
  explicit Parser(std::vector<Token> tokens);

  TolvexDocument parseDocument();

 private:
  const Token& peek(std::size_t ahead = 0) const;
  Token& take();
  const Token& previous() const;
  bool atSeparator() const;
  bool atValueEnd() const;
  std::size_t skipSeparators();
  [[noreturn]] void fail(const Token& at, std::string reason) const;

  TolvexMap parsePairs(bool inBlock);
  TolvexPair parsePair(Comments preComments);
  TolvexValue parseValue();
  TolvexValue parseSingle();
  TolvexValue parseBracket();
  TolvexValue parseTable();
  TolvexValue parseTypedArray();
  void readHeader(const Token& header, std::optional<BigInt>& version,
                  std::optional<std::string>& label) const;

  std::vector<Token> tokens_;
  std::size_t cursor_ = 0;
  std::size_t depth_ = 0;
  // Comments a sequence, table or typed array could not attach to an item of its own; the
  // container around it takes them for its next item.
  Comments leftover_;
};

}  // namespace tolvex
