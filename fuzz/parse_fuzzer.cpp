// Fuzzes the notation parser: any byte sequence must end in a document or in an error with a
// position, and what parses must survive copying, comparing and measuring. Number reading is
// checked against glibc's correctly rounded strtod on the way.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvex/bit_cast.h"
#include "tolvex/tolvex.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool located(const tolvex::NotationError& e) {
  return std::string_view(e.what()).rfind("line ", 0) == 0 && e.line() >= 1 && e.col() >= 1;
}

std::uint64_t bits(double d) {
  return tolvex::bitCast<std::uint64_t>(d);
}

// Decimal texts read three ways (the lexer's exact parts, the text, strtod) agree bit for bit,
// and so do float literals with strtod.
void checkNumber(const tolvex::Token& token) {
  if (token.type == tolvex::TokenType::Float) {
    std::string number = token.text.substr(0, token.text.size() - 1);
    char last = number.back();
    if (last != 'e' && last != 'E' && number.size() <= 400) {
      check(bits(token.floatVal()) == bits(std::strtod(number.c_str(), nullptr)));
    }
    return;
  }
  if (token.type != tolvex::TokenType::Decimal) return;
  const std::string& text = token.text;
  char last = text.back();
  if (last == 'e' || last == 'E' || text.size() > 400) return;  // strtod needs exponent digits
  std::optional<double> read = tolvex::nearestDoubleOfText(text);
  check(read.has_value());
  double exact = tolvex::decimalToDouble(token.decMant(), token.decExp());
  // The exact parts lose the sign of a negative zero; every other value must match.
  check(bits(exact) == bits(*read) || (exact == 0 && *read == 0));
  check(bits(*read) == bits(std::strtod(text.c_str(), nullptr)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  // The tokens on their own, up to the first lexical error.
  std::vector<tolvex::Token> tokens;
  bool lexed = true;
  try {
    tolvex::Lexer lexer(text);
    do {
      tokens.push_back(lexer.nextToken());
      checkNumber(tokens.back());
    } while (tokens.back().type != tolvex::TokenType::Eof);
  } catch (const tolvex::NotationError& e) {
    check(located(e));
    lexed = false;
  }

  std::string parseMessage;
  try {
    tolvex::TolvexDocument doc = tolvex::parse(text);
    check(lexed);
    for (const tolvex::TolvexPair& pair : doc.root().pairs()) {
      // Exact up to the cap; past it, some depth above the cap.
      std::size_t depth = tolvex::valueDepth(pair.value());
      check(depth >= 1);
      if (depth <= tolvex::MAX_DEPTH) {
        check(tolvex::deeperThan(pair.value(), depth - 1) &&
              !tolvex::deeperThan(pair.value(), depth));
      } else {
        check(tolvex::deeperThan(pair.value(), tolvex::MAX_DEPTH));
      }
    }
    tolvex::TolvexDocument copy = doc;
    check(copy == doc);
  } catch (const tolvex::NotationError& e) {
    check(located(e));
    parseMessage = e.what();
  }

  // Parsing a list lexed beforehand gives the same outcome as parsing the text.
  if (lexed) {
    std::string listMessage;
    try {
      tolvex::Parser(std::move(tokens)).parseDocument();
    } catch (const tolvex::NotationError& e) {
      listMessage = e.what();
    }
    check(listMessage == parseMessage);
  }
  return 0;
}
