// The conversion of notation values: symbols, identifiers and dates become texts, numbers
// become doubles, typed integer arrays become lists.
#include "files/tolv.h"

#include <optional>
#include <variant>
#include <vector>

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

using Result = std::optional<PlainValue>;

// One container being converted: its values still to come and what is built so far.
struct Frame {
  enum class Kind { List, Record, Annotated } kind;
  std::vector<TolvexValue> items;  // a sequence's items, or an annotated value's value
  std::vector<TolvexPair> pairs;
  std::vector<TolvexValue> annotations;
  std::size_t next = 0;
  PlainList list;
  PlainRecord record;
  PlainValue inner;
};

// Scalars convert at once; a container opens a frame and gives nothing yet.
struct Converter {
  std::vector<Frame>& stack;

  Result operator()(const TolvexNull&) const { return PlainValue{}; }
  Result operator()(const TolvexBool& v) const { return PlainValue{v.value()}; }
  Result operator()(const TolvexInt& v) const { return PlainValue{integerToDouble(v.value())}; }
  Result operator()(const TolvexDecimal& v) const {
    return PlainValue{decimalToDouble(v.mantissa(), v.exponent())};
  }
  Result operator()(const TolvexFloat&) const {
    throw ConversionError("a float, which this vocabulary refuses anywhere in a scene");
  }
  Result operator()(const TolvexBytes&) const {
    throw ConversionError("a value of a kind this reader does not know: TolvexBytes");
  }
  Result operator()(const TolvexExtension&) const {
    throw ConversionError("a value of a kind this reader does not know: TolvexExtension");
  }
  // Moved, not copied: this is where an embedded picture's megabytes pass through.
  Result operator()(TolvexText&& v) const { return PlainValue{std::move(v).value()}; }
  Result operator()(const TolvexSymbol& v) const { return PlainValue{v.name()}; }
  Result operator()(const TolvexIdentifier& v) const { return PlainValue{v.name()}; }
  Result operator()(const TolvexTimestamp& v) const { return PlainValue{v.text()}; }
  Result operator()(const TolvexReference& v) const { return PlainValue{Reference{v.target()}}; }
  Result operator()(const TolvexHash& v) const {
    return PlainValue{HashLiteral{v.algorithm(), hex(v.digest())}};
  }
  Result operator()(const TolvexTypedArray& v) const { return typedArray(v); }
  Result operator()(TolvexSeq&& v) const {
    Frame& f = stack.emplace_back(Frame{Frame::Kind::List});
    f.items = std::move(v).items();
    f.list.reserve(f.items.size());
    return std::nullopt;
  }
  Result operator()(TolvexMap&& v) const {
    Frame& f = stack.emplace_back(Frame{Frame::Kind::Record});
    f.pairs = std::move(v).pairs();
    f.record.reserve(f.pairs.size());
    return std::nullopt;
  }
  Result operator()(TolvexAnnotated&& v) const {
    Frame& f = stack.emplace_back(Frame{Frame::Kind::Annotated});
    f.annotations = v.annotations();
    f.items.push_back(std::move(v).value());
    return std::nullopt;
  }
};

// An annotated block takes its @identifier as its id unless it names one itself.
PlainValue withIdentifier(PlainValue inner, const std::vector<TolvexValue>& annotations) {
  PlainRecord* record = inner.record();
  if (!record || field(*record, "id")) return inner;
  for (const TolvexValue& annotation : annotations) {
    if (const auto* id = annotation.as<TolvexIdentifier>()) {
      record->insert(record->begin(), {"id", PlainValue{id->name()}});
      break;
    }
  }
  return inner;
}

}  // namespace

// Containers are walked with an explicit stack: a document may nest a thousand levels, more than
// the JavaScript stack holds in the WebAssembly build when each level is a call through the
// exception trampolines.
PlainValue plain(TolvexValue&& value) {
  std::vector<Frame> stack;
  std::optional<PlainValue> done = std::visit(Converter{stack}, std::move(value).variant());
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (done) {
      switch (f.kind) {
        case Frame::Kind::List:
          f.list.push_back(std::move(*done));
          break;
        case Frame::Kind::Record:
          f.record.emplace_back(std::move(f.pairs[f.next - 1]).key(), std::move(*done));
          break;
        case Frame::Kind::Annotated:
          f.inner = std::move(*done);
          break;
      }
      done.reset();
    }
    const bool isRecord = f.kind == Frame::Kind::Record;
    if (f.next < (isRecord ? f.pairs.size() : f.items.size())) {
      // Taken out before a new frame may grow the stack and move this one.
      TolvexValue child =
          isRecord ? std::move(f.pairs[f.next]).value() : std::move(f.items[f.next]);
      ++f.next;
      done = std::visit(Converter{stack}, std::move(child).variant());
      continue;
    }
    switch (f.kind) {
      case Frame::Kind::List:
        done = PlainValue{std::move(f.list)};
        break;
      case Frame::Kind::Record:
        done = PlainValue{std::move(f.record)};
        break;
      case Frame::Kind::Annotated:
        done = withIdentifier(std::move(f.inner), f.annotations);
        break;
    }
    stack.pop_back();
  }
  return std::move(*done);
}

ReadDocument readDocument(std::string_view src) {
  TolvexDocument document = parse(src);
  std::optional<std::string> label = document.headerLabel();
  // The whole root is converted before its pairs are counted, so a float in a second top-level
  // block is reported as the float it is.
  PlainValue root = plain(TolvexValue(std::move(document).root()));
  PlainRecord& pairs = *root.record();
  if (pairs.size() != 1) {
    throw ConversionError("expected exactly one top-level block, found " +
                          std::to_string(pairs.size()));
  }
  return ReadDocument{std::move(pairs[0].first), std::move(pairs[0].second), std::move(label)};
}

}  // namespace nestrel
