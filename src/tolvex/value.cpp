// The container kinds and TolvexValue's own members. Copies are deep; destruction walks an
// explicit list, so a value nested far deeper than the parser allows still cannot exhaust the
// call stack when it goes away.
#include "tolvex/value.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace tolvex {

namespace detail {

ValueBox::ValueBox(TolvexValue value) : value_(std::make_unique<TolvexValue>(std::move(value))) {}
ValueBox::ValueBox(const ValueBox& other)
    : value_(other.value_ ? std::make_unique<TolvexValue>(*other.value_) : nullptr) {}
ValueBox::ValueBox(ValueBox&& other) noexcept = default;
ValueBox& ValueBox::operator=(const ValueBox& other) {
  if (this != &other) *this = ValueBox(other);
  return *this;
}
ValueBox& ValueBox::operator=(ValueBox&& other) noexcept = default;
ValueBox::~ValueBox() = default;

}  // namespace detail

TolvexSeq::TolvexSeq(std::vector<TolvexValue> items, std::optional<std::vector<std::string>> header,
                     std::optional<std::vector<Comments>> itemComments)
    : items_(std::move(items)), header_(std::move(header)), itemComments_(std::move(itemComments)) {
  if (itemComments_ && itemComments_->size() != items_.size()) {
    throw std::invalid_argument("TolvexSeq: itemComments must run parallel to items");
  }
}

bool operator==(const TolvexSeq& a, const TolvexSeq& b) {
  return a.items_ == b.items_ && a.header_ == b.header_ && a.itemComments_ == b.itemComments_;
}

TolvexMap::TolvexMap(std::vector<TolvexPair> pairs, bool authored, Comments tailComments)
    : pairs_(std::move(pairs)), authored_(authored), tailComments_(std::move(tailComments)) {
  std::vector<std::string_view> keys;
  keys.reserve(pairs_.size());
  for (const TolvexPair& pair : pairs_) keys.push_back(pair.key());
  std::sort(keys.begin(), keys.end());
  if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) {
    throw std::invalid_argument("TolvexMap: duplicate key");
  }
}

const TolvexValue* TolvexMap::find(std::string_view key) const {
  for (const TolvexPair& pair : pairs_) {
    if (pair.key() == key) return &pair.value();
  }
  return nullptr;
}

bool operator==(const TolvexMap& a, const TolvexMap& b) {
  return a.pairs_ == b.pairs_ && a.authored_ == b.authored_ && a.tailComments_ == b.tailComments_;
}

TolvexExtension::TolvexExtension(std::string name, TolvexValue value)
    : name_(std::move(name)), value_(std::move(value)) {}

bool operator==(const TolvexExtension& a, const TolvexExtension& b) {
  return a.name_ == b.name_ && a.value() == b.value();
}

TolvexAnnotated::TolvexAnnotated(std::vector<TolvexValue> annotations, TolvexValue value)
    : annotations_(std::move(annotations)), value_(std::move(value)) {}

bool operator==(const TolvexAnnotated& a, const TolvexAnnotated& b) {
  return a.annotations_ == b.annotations_ && a.value() == b.value();
}

TolvexPair::TolvexPair(std::string key, TolvexValue value, Comments preComments,
                       std::optional<std::string> postComment)
    : key_(std::move(key)),
      value_(std::move(value)),
      preComments_(std::move(preComments)),
      postComment_(std::move(postComment)) {}

TolvexValue::TolvexValue(const TolvexValue& other) = default;
TolvexValue::TolvexValue(TolvexValue&& other) noexcept = default;

TolvexValue& TolvexValue::operator=(const TolvexValue& other) {
  if (this != &other) *this = TolvexValue(other);
  return *this;
}

TolvexValue& TolvexValue::operator=(TolvexValue&& other) noexcept {
  if (this != &other) {
    // The old content goes through the destructor's flat teardown, not the variant's.
    TolvexValue old(std::move(*this));
    variant_ = std::move(other.variant_);
  }
  return *this;
}

TolvexValue::~TolvexValue() {
  bool nested = false;
  for (std::size_t i = 0, n = childCount(); i < n && !nested; ++i) {
    nested = child(i).childCount() > 0;
  }
  if (!nested) return;  // the ordinary destructors recurse at most two levels
  std::vector<TolvexValue> pending;
  releaseChildren(pending);
  while (!pending.empty()) {
    TolvexValue next = std::move(pending.back());
    pending.pop_back();
    next.releaseChildren(pending);
  }
}

void TolvexValue::releaseChildren(std::vector<TolvexValue>& out) {
  auto releaseBox = [&](detail::ValueBox& box) {
    if (box.value_) out.push_back(std::move(*box.value_));
    box.value_.reset();
  };
  if (auto* seq = std::get_if<TolvexSeq>(&variant_)) {
    for (TolvexValue& item : seq->items_) out.push_back(std::move(item));
    seq->items_.clear();
  } else if (auto* map = std::get_if<TolvexMap>(&variant_)) {
    for (TolvexPair& pair : map->pairs_) out.push_back(std::move(pair.value_));
  } else if (auto* annotated = std::get_if<TolvexAnnotated>(&variant_)) {
    for (TolvexValue& a : annotated->annotations_) out.push_back(std::move(a));
    annotated->annotations_.clear();
    releaseBox(annotated->value_);
  } else if (auto* extension = std::get_if<TolvexExtension>(&variant_)) {
    releaseBox(extension->value_);
  }
}

std::size_t TolvexValue::childCount() const {
  if (const auto* seq = as<TolvexSeq>()) return seq->items().size();
  if (const auto* map = as<TolvexMap>()) return map->pairs().size();
  if (const auto* annotated = as<TolvexAnnotated>()) {
    return annotated->annotations().size() + (annotated->value_.value_ ? 1 : 0);
  }
  if (const auto* extension = as<TolvexExtension>()) return extension->value_.value_ ? 1 : 0;
  return 0;
}

const TolvexValue& TolvexValue::child(std::size_t i) const {
  if (i >= childCount()) throw std::out_of_range("TolvexValue::child: no such value");
  if (const auto* seq = as<TolvexSeq>()) return seq->items()[i];
  if (const auto* map = as<TolvexMap>()) return map->pairs()[i].value();
  if (const auto* annotated = as<TolvexAnnotated>()) {
    const auto& annotations = annotated->annotations();
    return i < annotations.size() ? annotations[i] : annotated->value();
  }
  return std::get<TolvexExtension>(variant_).value();
}

std::string_view TolvexValue::kindName() const {
  static constexpr std::array<std::string_view, std::variant_size_v<Variant>> kNames = {
      "TolvexNull",       "TolvexBool",      "TolvexInt",  "TolvexDecimal",   "TolvexFloat",
      "TolvexBytes",      "TolvexText",      "TolvexSeq",  "TolvexMap",       "TolvexSymbol",
      "TolvexIdentifier", "TolvexReference", "TolvexHash", "TolvexExtension", "TolvexTimestamp",
      "TolvexAnnotated",  "TolvexTypedArray"};
  return kNames[variant_.index()];
}

bool operator==(const TolvexValue& a, const TolvexValue& b) {
  return a.variant_ == b.variant_;
}

}  // namespace tolvex
