// Small helpers shared by the notation library's tests.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvex/tolvex.h"

namespace tolvex::testing {

// The message of the NotationError that action throws, or "(no error)".
inline std::string errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const NotationError& e) {
    return e.what();
  }
  return "(no error)";
}

inline std::string parseError(std::string_view src) {
  return errorOf([&] { parse(src); });
}

// Every token of src up to and including EOF.
inline std::vector<Token> lexAll(std::string_view src) {
  Lexer lexer(src);
  std::vector<Token> tokens;
  do {
    tokens.push_back(lexer.nextToken());
  } while (tokens.back().type != TokenType::Eof);
  return tokens;
}

// "TYPE text" for each token but the final EOF, joined by " | ".
inline std::string describe(std::string_view src) {
  std::string out;
  for (const Token& t : lexAll(src)) {
    if (t.type == TokenType::Eof) break;
    if (!out.empty()) out += " | ";
    out += std::string(typeName(t.type)) + " " + t.text;
  }
  return out;
}

// The value of the document's only pair.
inline TolvexValue valueOf(std::string_view src) {
  TolvexDocument doc = parse(src);
  return doc.root().pairs().at(0).value();
}

}  // namespace tolvex::testing
