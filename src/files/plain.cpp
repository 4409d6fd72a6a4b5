// Helpers over plain values.
#include "files/plain.h"

#include "model/numbers.h"

namespace nestrel {

// The default value holds std::monostate, the variant's first alternative, so a PlainValue nobody
// has filled in reads as null.
PlainValue::PlainValue() = default;
PlainValue::PlainValue(Variant v) : value(std::move(v)) {}
PlainValue::PlainValue(const PlainValue&) = default;
PlainValue::PlainValue(PlainValue&&) noexcept = default;
PlainValue& PlainValue::operator=(const PlainValue&) = default;
PlainValue& PlainValue::operator=(PlainValue&&) noexcept = default;
PlainValue::~PlainValue() = default;

// The result points into the record's own vector, so inserting into or erasing from the record can
// leave it dangling.
PlainValue* field(PlainRecord& record, std::string_view key) {
  for (auto& [name, value] : record) {
    if (name == key) return &value;
  }
  return nullptr;
}

const PlainValue* field(const PlainRecord& record, std::string_view key) {
  for (const auto& [name, value] : record) {
    if (name == key) return &value;
  }
  return nullptr;
}

// std::visit compiles only while some operator accepts each alternative of Variant, so a new
// alternative needs its own here. Sequences and blocks are named by kind alone, which keeps their
// contents out of messages.
std::string describe(const PlainValue& v) {
  struct Describer {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(double n) const { return numberText(n); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const PlainList&) const { return "a sequence"; }
    std::string operator()(const PlainRecord&) const { return "a block"; }
    std::string operator()(const Reference& r) const { return "-> @" + r.target; }
    std::string operator()(const HashLiteral& h) const {
      return "#" + h.algorithm + ":" + h.digest;
    }
  };
  return std::visit(Describer{}, v.value);
}

}  // namespace nestrel
