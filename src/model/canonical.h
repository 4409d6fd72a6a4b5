// Canonical JSON text of a value, and the FNV-1a hash that content-derived names are made of.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "model/document.h"

namespace nestrel {

// A value built of records, sequences, texts, numbers, flags and absent values.
struct CanonicalValue {
  using Record = std::vector<std::pair<std::string, CanonicalValue>>;
  using Sequence = std::vector<CanonicalValue>;
  using Variant = std::variant<std::monostate, bool, double, std::string, Sequence, Record>;
  CanonicalValue();
  CanonicalValue(Variant v);  // NOLINT: implicit by design
  CanonicalValue(const CanonicalValue&);
  CanonicalValue(CanonicalValue&&) noexcept;
  CanonicalValue& operator=(const CanonicalValue&);
  CanonicalValue& operator=(CanonicalValue&&) noexcept;
  ~CanonicalValue();
  Variant value;
};

// JSON with record keys in ascending UTF-16 order, no white space, numbers as fmt(q(n)),
// absent members omitted. Throws the range error of q for a number that is not finite.
std::string canonical(const CanonicalValue& v);

// The style as a record of its present members.
CanonicalValue canonicalValue(const Style& style);
CanonicalValue canonicalValue(const Paint& paint);

// canonical(canonicalValue(style)), written straight out without the value in between: an
// import interns a style for every element it converts.
std::string canonicalText(const Style& style);

// A JSON string literal: quote and backslash escaped, \b \t \n \f \r by name, other control
// characters as \u and four lowercase hex digits, everything else as itself.
void appendJsonString(std::string& out, std::string_view text);

// Eight lowercase hexadecimal digits of the 32-bit FNV-1a hash of the text's UTF-8 bytes.
std::string fnv1a(std::string_view text);

// Whether a sorts before b when both are compared as sequences of UTF-16 code units.
bool utf16Less(std::string_view a, std::string_view b);

}  // namespace nestrel
