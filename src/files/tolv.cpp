// The conversion of notation values: symbols, identifiers and dates become texts, numbers
// become doubles, typed integer arrays become lists.
#include "files/tolv.h"

#include "tolvex/nearest_double.h"
#include "tolvex/parser.h"

namespace nestrel {

namespace {

using namespace tolvex;

std::string hex(const Bytes& bytes) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const std::uint8_t b : bytes) {
    out += DIGITS[b >> 4];
    out += DIGITS[b & 15];
  }
  return out;
}

PlainValue typedArray(const TolvexTypedArray& array) {
  const ElementType& kind = array.kind();
  if (kind.isFloat) {
    throw ConversionError("a float array (^" + std::string(kind.name) +
                          ") — the scene admits no float");
  }
  PlainList out;
  const std::size_t count = array.count();
  out.reserve(count);
  const Bytes& payload = array.payload();
  for (std::size_t i = 0; i < count; ++i) {
    std::uint64_t bits = 0;
    for (std::size_t k = 0; k < kind.width; ++k) bits = (bits << 8) | payload[i * kind.width + k];
    double value;
    const unsigned width = static_cast<unsigned>(kind.width * 8);
    if (kind.isSigned && width < 64 && bits >= (std::uint64_t{1} << (width - 1))) {
      value = static_cast<double>(static_cast<std::int64_t>(bits) -
                                  static_cast<std::int64_t>(std::uint64_t{1} << width) + 0);
    } else if (kind.isSigned && width == 64) {
      value = static_cast<double>(static_cast<std::int64_t>(bits));
    } else {
      value = static_cast<double>(bits);
    }
    out.push_back(PlainValue{value});
  }
  return PlainValue{std::move(out)};
}

struct Converter {
  PlainValue operator()(const TolvexNull&) const { return {}; }
  PlainValue operator()(const TolvexBool& v) const { return PlainValue{v.value()}; }
  PlainValue operator()(const TolvexInt& v) const { return PlainValue{integerToDouble(v.value())}; }
  PlainValue operator()(const TolvexDecimal& v) const {
    return PlainValue{decimalToDouble(v.mantissa(), v.exponent())};
  }
  PlainValue operator()(const TolvexFloat&) const {
    throw ConversionError("a float, which this vocabulary refuses anywhere in a scene");
  }
  PlainValue operator()(const TolvexBytes&) const {
    throw ConversionError("a value of a kind this reader does not know: TolvexBytes");
  }
  PlainValue operator()(const TolvexExtension&) const {
    throw ConversionError("a value of a kind this reader does not know: TolvexExtension");
  }
  // Moved, not copied: this is where an embedded picture's megabytes pass through.
  PlainValue operator()(TolvexText&& v) const { return PlainValue{std::move(v).value()}; }
  PlainValue operator()(const TolvexSymbol& v) const { return PlainValue{v.name()}; }
  PlainValue operator()(const TolvexIdentifier& v) const { return PlainValue{v.name()}; }
  PlainValue operator()(const TolvexTimestamp& v) const { return PlainValue{v.text()}; }
  PlainValue operator()(const TolvexReference& v) const {
    return PlainValue{Reference{v.target()}};
  }
  PlainValue operator()(const TolvexHash& v) const {
    return PlainValue{HashLiteral{v.algorithm(), hex(v.digest())}};
  }
  PlainValue operator()(const TolvexTypedArray& v) const { return typedArray(v); }
  PlainValue operator()(TolvexSeq&& v) const {
    std::vector<TolvexValue> items = std::move(v).items();
    PlainList out;
    out.reserve(items.size());
    for (TolvexValue& item : items) out.push_back(plain(std::move(item)));
    return PlainValue{std::move(out)};
  }
  PlainValue operator()(TolvexMap&& v) const {
    std::vector<TolvexPair> pairs = std::move(v).pairs();
    PlainRecord out;
    out.reserve(pairs.size());
    for (TolvexPair& pair : pairs) {
      std::string key = std::move(pair).key();
      out.emplace_back(std::move(key), plain(std::move(pair).value()));
    }
    return PlainValue{std::move(out)};
  }
  PlainValue operator()(TolvexAnnotated&& v) const {
    PlainValue inner = plain(std::move(v).value());
    PlainRecord* record = inner.record();
    if (!record || field(*record, "id")) return inner;
    for (const TolvexValue& annotation : v.annotations()) {
      if (const auto* id = annotation.as<TolvexIdentifier>()) {
        record->insert(record->begin(), {"id", PlainValue{id->name()}});
        break;
      }
    }
    return inner;
  }
};

}  // namespace

PlainValue plain(TolvexValue&& value) {
  return std::visit(Converter{}, std::move(value).variant());
}

ReadDocument readDocument(std::string_view src) {
  TolvexDocument document = parse(src);
  std::optional<std::string> label = document.headerLabel();
  std::vector<TolvexPair> pairs = std::move(document).root().pairs();
  if (pairs.size() != 1) {
    throw ConversionError("expected exactly one top-level block, found " +
                          std::to_string(pairs.size()));
  }
  std::string name = std::move(pairs[0]).key();
  return ReadDocument{std::move(name), plain(std::move(pairs[0]).value()), std::move(label)};
}

}  // namespace nestrel
