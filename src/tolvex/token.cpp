// Token type names as messages spell them.
#include "tolvex/token.h"

namespace tolvex {

// Turns token types into the names messages print, and reads payloads back in one form however
// they were stored. Integers and decimals come in a 64-bit form and a BigInt form; the accessors
// try the small form first and widen it, so callers deal with BigInt alone. A payload that matches
// neither form ends in std::get, which throws std::bad_variant_access.
std::string_view typeName(TokenType type) {
  switch (type) {
    case TokenType::Eof:
      return "EOF";
    case TokenType::Header:
      return "HEADER";
    case TokenType::Comment:
      return "COMMENT";
    case TokenType::String:
      return "STRING";
    case TokenType::Timestamp:
      return "TIMESTAMP";
    case TokenType::Int:
      return "INT";
    case TokenType::Decimal:
      return "DECIMAL";
    case TokenType::Float:
      return "FLOAT";
    case TokenType::Bool:
      return "BOOL";
    case TokenType::Null:
      return "NULL";
    case TokenType::Nan:
      return "NAN";
    case TokenType::Inf:
      return "INF";
    case TokenType::NegInf:
      return "NEGINF";
    case TokenType::Symbol:
      return "SYMBOL";
    case TokenType::Identifier:
      return "IDENTIFIER";
    case TokenType::Reference:
      return "REFERENCE";
    case TokenType::Hash:
      return "HASH";
    case TokenType::Bytes:
      return "BYTES";
    case TokenType::Array:
      return "ARRAY";
    case TokenType::Extension:
      return "EXTENSION";
    case TokenType::Word:
      return "WORD";
    case TokenType::Pipe:
      return "PIPE";
    case TokenType::LBrace:
      return "LBRACE";
    case TokenType::RBrace:
      return "RBRACE";
    case TokenType::LBracket:
      return "LBRACKET";
    case TokenType::RBracket:
      return "RBRACKET";
    case TokenType::Comma:
      return "COMMA";
    case TokenType::Newline:
      return "NEWLINE";
  }
  // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
  // that warn about unhandled enumerators point at a new TokenType without a name.
  return "?";
}

BigInt Token::intValue() const {
  if (const auto* small = std::get_if<std::int64_t>(&payload)) return BigInt(*small);
  return std::get<BigInt>(payload);
}

BigInt Token::decMant() const {
  if (const auto* small = std::get_if<SmallDecimal>(&payload)) return BigInt(small->mantissa);
  return std::get<DecimalParts>(payload).mantissa;
}

BigInt Token::decExp() const {
  if (const auto* small = std::get_if<SmallDecimal>(&payload)) return BigInt(small->exponent);
  return std::get<DecimalParts>(payload).exponent;
}

// Serves two alternatives: the digest inside HashParts, or else plain Bytes. The reference points
// into payload and lasts only while that payload stays unchanged.
const Bytes& Token::bytesVal() const {
  if (const auto* hash = std::get_if<HashParts>(&payload)) return hash->digest;
  return std::get<Bytes>(payload);
}

}  // namespace tolvex
