// The parser's document, block and value rules.
#include "tolvex/parser.h"

#include <unordered_set>
#include <utility>

#include "tolvex/depth.h"
#include "tolvex/error.h"
#include "tolvex/lexer.h"

namespace tolvex {

TolvexDocument parse(std::string_view src) {
  Lexer lexer(src);
  std::vector<Token> tokens;
  do {
    tokens.push_back(lexer.nextToken());
  } while (tokens.back().type != TokenType::Eof);
  return Parser(std::move(tokens)).parseDocument();
}

Parser::Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {
  if (tokens_.empty() || tokens_.back().type != TokenType::Eof) {
    Token eof;
    if (!tokens_.empty()) {
      eof.line = tokens_.back().line;
      eof.col = tokens_.back().col;
    }
    tokens_.push_back(std::move(eof));
  }
}

const Token& Parser::peek(std::size_t ahead) const {
  std::size_t i = cursor_ + ahead;
  return i < tokens_.size() ? tokens_[i] : tokens_.back();
}

Token& Parser::take() {
  Token& token = tokens_[std::min(cursor_, tokens_.size() - 1)];
  if (cursor_ < tokens_.size() - 1) ++cursor_;
  return token;
}

const Token& Parser::previous() const {
  return tokens_[cursor_ == 0 ? 0 : cursor_ - 1];
}

bool Parser::atSeparator() const {
  TokenType t = peek().type;
  return t == TokenType::Newline || t == TokenType::Comma;
}

bool Parser::atValueEnd() const {
  TokenType t = peek().type;
  return atSeparator() || t == TokenType::RBrace || t == TokenType::RBracket || t == TokenType::Eof;
}

std::size_t Parser::skipSeparators() {
  std::size_t n = 0;
  for (; atSeparator(); ++n) take();
  return n;
}

void Parser::fail(const Token& at, std::string reason) const {
  throw NotationError(at.line, at.col, std::move(reason));
}

TolvexDocument Parser::parseDocument() {
  std::optional<BigInt> version;
  std::optional<std::string> label;
  skipSeparators();
  if (peek().type == TokenType::Header) {
    readHeader(take(), version, label);
    skipSeparators();
  }
  TolvexMap root = parsePairs(false);
  return TolvexDocument(std::move(version), std::move(label), std::move(root));
}

void Parser::readHeader(const Token& header, std::optional<BigInt>& version,
                        std::optional<std::string>& label) const {
  std::string_view text = header.text;
  if (!text.empty() && text[0] == '%') text.remove_prefix(1);  // a line begun with %%
  std::vector<std::string_view> parts;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = text.find_first_not_of(" \t\r\v\f", i);
    if (start == std::string_view::npos) break;
    std::size_t end = std::min(text.find_first_of(" \t\r\v\f", start), text.size());
    parts.push_back(text.substr(start, end - start));
    i = end;
  }
  if (parts.empty()) {
    version = BigInt(0);
    return;
  }
  std::size_t first = parts[0] == "tolvex" ? 1 : 0;
  if (first >= parts.size()) return;
  std::string_view v = parts[first];
  bool negative = v[0] == '-';
  std::string_view digits = v.substr(v[0] == '-' || v[0] == '+' ? 1 : 0);
  bool allDigits = !digits.empty() && digits.size() <= MAX_NUMBER_DIGITS &&
                   digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (!allDigits) fail(header, "header version \"" + std::string(v) + "\" is not an integer");
  version = bigIntFromDigits(digits);
  if (negative) *version = -*version;
  if (first + 1 < parts.size()) label = std::string(parts[first + 1]);
}

TolvexMap Parser::parsePairs(bool inBlock) {
  std::vector<TolvexPair> pairs;
  // Keys point into the tokens, which stay put while the parser runs.
  std::unordered_set<std::string_view> keys;
  Comments pending;
  bool first = true;
  for (;;) {
    std::size_t separators = skipSeparators();
    const Token& next = peek();
    if (next.type == TokenType::Eof || (inBlock && next.type == TokenType::RBrace)) break;
    if (!first && separators == 0 && next.type != TokenType::Comment) {
      fail(next, "separator required between items");
    }
    if (next.type == TokenType::Comment) {
      pending.push_back(std::move(take().text));
      continue;
    }
    const Token& key = next;
    pairs.push_back(parsePair(std::move(pending)));
    pending = std::move(leftover_);
    leftover_.clear();
    if (!keys.insert(key.text).second) fail(key, "duplicate key \"" + key.text + "\"");
    first = false;
  }
  return TolvexMap(std::move(pairs), true, std::move(pending));
}

TolvexPair Parser::parsePair(Comments preComments) {
  const Token& key = take();
  if (key.type != TokenType::Word && key.type != TokenType::String) {
    fail(key, "expected key (word or string), got " + std::string(typeName(key.type)) + " \"" +
                  key.text + "\"");
  }
  if (peek().line > key.line) {
    fail(peek(),
         "expected value for key \"" + key.text + "\" on key line " + std::to_string(key.line));
  }
  TolvexValue value = parseValue();
  std::optional<std::string> post;
  if (peek().type == TokenType::Comment && peek().line == previous().line) {
    post = std::move(take().text);
  }
  return TolvexPair(key.text, std::move(value), std::move(preComments), std::move(post));
}

TolvexValue Parser::parseValue() {
  if (depth_ > MAX_DEPTH) {
    throw NotationError(peek().line, peek().col, "nesting deeper than " + std::to_string(MAX_DEPTH),
                        NotationError::Prefix::NoComma);
  }
  struct Deeper {
    explicit Deeper(std::size_t& depth) : depth_(depth) { ++depth_; }
    ~Deeper() { --depth_; }
    std::size_t& depth_;
  } deeper(depth_);

  std::vector<TolvexValue> annotations;
  const Token* lastWord = nullptr;
  while (peek().type == TokenType::Word || peek().type == TokenType::Identifier) {
    Token& token = take();
    if (token.type == TokenType::Word) {
      lastWord = &token;
      annotations.emplace_back(TolvexSymbol(token.text));
      continue;
    }
    TolvexIdentifier identifier(std::move(token.text));
    if (atValueEnd()) {
      if (annotations.empty()) return identifier;
      return TolvexAnnotated(std::move(annotations), std::move(identifier));
    }
    annotations.emplace_back(std::move(identifier));
  }
  if (lastWord && atValueEnd()) {
    const std::string& name = lastWord->text;
    fail(*lastWord,
         "annotation \"" + name + "\" has no value \u2014 did you mean \":" + name + "\"?");
  }
  TolvexValue value = parseSingle();
  if (annotations.empty()) return value;
  return TolvexAnnotated(std::move(annotations), std::move(value));
}

TolvexValue Parser::parseSingle() {
  if (peek().type == TokenType::Array) return parseTypedArray();
  if (peek().type == TokenType::LBracket) return parseBracket();
  Token& token = take();
  switch (token.type) {
    case TokenType::Null:
      return TolvexNull();
    case TokenType::Bool:
      return TolvexBool(token.boolVal());
    case TokenType::Int:
      return TolvexInt(std::move(std::get<BigInt>(token.payload)));
    case TokenType::Decimal: {
      auto& parts = std::get<DecimalParts>(token.payload);
      return TolvexDecimal(std::move(parts.exponent), std::move(parts.mantissa));
    }
    case TokenType::Float:
    case TokenType::Nan:
    case TokenType::Inf:
    case TokenType::NegInf:
      return TolvexFloat(token.floatVal());
    case TokenType::String:
      return TolvexText(std::move(token.text));
    case TokenType::Symbol:
      return TolvexSymbol(std::move(token.text));
    case TokenType::Identifier:
      return TolvexIdentifier(std::move(token.text));
    case TokenType::Reference:
      return TolvexReference(std::move(token.text));
    case TokenType::Hash: {
      auto& parts = std::get<HashParts>(token.payload);
      return TolvexHash(std::move(parts.algorithm), std::move(parts.digest));
    }
    case TokenType::Bytes:
      return TolvexBytes(std::move(std::get<Bytes>(token.payload)));
    case TokenType::Timestamp:
      return TolvexTimestamp(std::move(token.text));
    case TokenType::Extension: {
      std::string name = std::move(token.text);
      TolvexValue inner = parseValue();
      return TolvexExtension(std::move(name), std::move(inner));
    }
    case TokenType::LBrace: {
      TolvexMap block = parsePairs(true);
      if (peek().type != TokenType::RBrace) fail(peek(), "expected closing \"}\"");
      take();
      return block;
    }
    default:
      fail(token, "unexpected token " + std::string(typeName(token.type)) + " \"" + token.text +
                      "\" in value position");
  }
}

}  // namespace tolvex
