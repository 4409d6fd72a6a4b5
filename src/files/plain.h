// Plain values: the shape a parsed document has once the notation's distinctions are given up.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "model/document.h"

namespace nestrel {

struct PlainValue;

// Fields in the order they were written; keys are unique.
using PlainRecord = std::vector<std::pair<std::string, PlainValue>>;
using PlainList = std::vector<PlainValue>;

struct PlainValue {
  using Variant = std::variant<std::monostate, bool, double, std::string, PlainList, PlainRecord,
                               Reference, HashLiteral>;
  // Declared apart, so that clang with libstdc++ never instantiates the recursive members before
  // the type is complete.
  PlainValue();
  PlainValue(Variant v);  // NOLINT: implicit by design
  PlainValue(const PlainValue&);
  PlainValue(PlainValue&&) noexcept;
  PlainValue& operator=(const PlainValue&);
  PlainValue& operator=(PlainValue&&) noexcept;
  ~PlainValue();

  Variant value;

  bool isNull() const { return std::holds_alternative<std::monostate>(value); }
  const double* number() const { return std::get_if<double>(&value); }
  std::string* text() { return std::get_if<std::string>(&value); }
  const std::string* text() const { return std::get_if<std::string>(&value); }
  PlainList* list() { return std::get_if<PlainList>(&value); }
  PlainRecord* record() { return std::get_if<PlainRecord>(&value); }
  const PlainRecord* record() const { return std::get_if<PlainRecord>(&value); }
  const Reference* reference() const { return std::get_if<Reference>(&value); }
};

// The field of a record under the key, or nullptr.
PlainValue* field(PlainRecord& record, std::string_view key);
const PlainValue* field(const PlainRecord& record, std::string_view key);

// A short text of a value for messages: numbers canonically, texts as they are.
std::string describe(const PlainValue& v);

}  // namespace nestrel
