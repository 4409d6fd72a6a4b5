// Tokens: what the lexer hands the parser, with their decoded payloads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "tolvex/big_int.h"
#include "tolvex/byte_text.h"

namespace tolvex {

// The constants are spelled in camel case because EOF, NULL and NAN are C macros; typeName()
// gives the upper-case names that messages use (EOF, NULL, NAN, NEGINF, LBRACE...).
enum class TokenType : std::uint8_t {
  Eof,
  Header,
  Comment,
  String,
  Timestamp,
  Int,
  Decimal,
  Float,
  Bool,
  Null,
  Nan,
  Inf,
  NegInf,
  Symbol,
  Identifier,
  Reference,
  Hash,
  Bytes,
  Array,
  Extension,
  Word,
  Pipe,
  LBrace,
  RBrace,
  LBracket,
  RBracket,
  Comma,
  Newline,
};

std::string_view typeName(TokenType type);

// An exact decimal: mantissa × 10^exponent, digits kept as written.
struct DecimalParts {
  BigInt mantissa;
  BigInt exponent;
};

// The same when both parts fit 64 bits, as nearly all do.
struct SmallDecimal {
  std::int64_t mantissa;
  std::int64_t exponent;
};

struct HashParts {
  std::string algorithm;
  Bytes digest;
};

// INT: std::int64_t, or BigInt past 64 bits; DECIMAL: SmallDecimal, or DecimalParts past 64
// bits; FLOAT, NAN, INF, NEGINF: double; BOOL: bool; HASH: HashParts; BYTES: Bytes; every
// other type: nothing.
using TokenPayload = std::variant<std::monostate, std::int64_t, BigInt, SmallDecimal, DecimalParts,
                                  double, bool, HashParts, Bytes>;

struct Token {
  TokenType type = TokenType::Eof;
  std::string text;
  TokenPayload payload;
  std::size_t line = 1;
  std::size_t col = 1;

  // Typed views of the payload; asking a token for a payload it does not carry throws
  // std::bad_variant_access.
  BigInt intValue() const;
  BigInt decMant() const;
  BigInt decExp() const;
  double floatVal() const { return std::get<double>(payload); }
  bool boolVal() const { return std::get<bool>(payload); }
  const std::string& algVal() const { return std::get<HashParts>(payload).algorithm; }
  // The digest of a HASH, the data of a BYTES.
  const Bytes& bytesVal() const;
};

}  // namespace tolvex
