// From notation values to plain values: where the notation's distinctions are given up.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "files/plain.h"
#include "tolvex/value.h"

namespace nestrel {

// A value the graphic vocabulary cannot hold (a float, bytes, an extension), or a text that is
// not one top-level block.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One notation value as a plain value, consuming it: texts are moved, not copied. Throws
// ConversionError.
PlainValue plain(tolvex::TolvexValue&& value);

struct ReadDocument {
  std::string name;
  PlainValue body;
  std::optional<std::string> label;
};

// Parses the text and picks out its single top-level block. Throws the parser's errors or
// ConversionError.
ReadDocument readDocument(std::string_view src);

}  // namespace nestrel
