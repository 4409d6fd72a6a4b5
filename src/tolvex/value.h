// The notation's value model: the closed family of value kinds and the parsed document.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "tolvex/big_int.h"
#include "tolvex/scalar_values.h"
#include "tolvex/typed_array.h"

namespace tolvex {

class TolvexValue;

namespace detail {

// One value, and a name for the kinds that have one, on the heap: so that a kind holding a
// single value can itself be a TolvexValue, and stays one pointer wide. Copies are deep.
class ValueBox {
 public:
  explicit ValueBox(TolvexValue value, std::string name = {});
  ValueBox(const ValueBox& other);
  ValueBox(ValueBox&& other) noexcept;
  ValueBox& operator=(const ValueBox& other);
  ValueBox& operator=(ValueBox&& other) noexcept;
  ~ValueBox();
  const TolvexValue& get() const;
  const std::string& name() const;
  // Moves the value out, for a reader that consumes the tree; the box is spent afterwards.
  TolvexValue take() &&;

 private:
  friend class tolvex::TolvexValue;
  struct Node;
  std::unique_ptr<Node> node_;
};

// A heap copy of something most values lack (comments, table headers), one pointer wide.
// Copies are deep; it never changes once set.
template <class T>
class Rare {
 public:
  Rare() = default;
  explicit Rare(T value) : value_(std::make_unique<const T>(std::move(value))) {}
  Rare(const Rare& other)
      : value_(other.value_ ? std::make_unique<const T>(*other.value_) : nullptr) {}
  Rare(Rare&&) noexcept = default;
  Rare& operator=(const Rare& other) {
    if (this != &other) *this = Rare(other);
    return *this;
  }
  Rare& operator=(Rare&&) noexcept = default;
  const T* get() const { return value_.get(); }

 private:
  std::unique_ptr<const T> value_;
};

}  // namespace detail

using Comments = std::vector<std::string>;

// A sequence, or a table when header holds its column names (then every item is a row map).
// itemComments, when present, runs parallel to items: the comments before each item and one
// trailing it on its line.
class TolvexSeq {
 public:
  TolvexSeq();
  explicit TolvexSeq(std::vector<TolvexValue> items,
                     std::optional<std::vector<std::string>> header = std::nullopt,
                     std::optional<std::vector<Comments>> itemComments = std::nullopt);
  const std::vector<TolvexValue>& items() const& { return items_; }
  std::vector<TolvexValue> items() &&;
  const std::optional<std::vector<std::string>>& header() const;
  const std::optional<std::vector<Comments>>& itemComments() const;
  friend bool operator==(const TolvexSeq& a, const TolvexSeq& b);

 private:
  friend class TolvexValue;
  struct Notes {
    std::optional<std::vector<std::string>> header;
    std::optional<std::vector<Comments>> itemComments;
  };
  std::vector<TolvexValue> items_;
  detail::Rare<Notes> notes_;  // most sequences have neither
};

class TolvexPair;

// A block: pairs in written order, keys unique. authored says whether that order means
// anything (true for blocks read from text, false for table rows).
class TolvexMap {
 public:
  // Throws std::invalid_argument when a key repeats.
  TolvexMap();
  explicit TolvexMap(std::vector<TolvexPair> pairs, bool authored = false,
                     Comments tailComments = {});
  const std::vector<TolvexPair>& pairs() const& { return pairs_; }
  std::vector<TolvexPair> pairs() &&;
  bool authored() const { return authored_; }
  const Comments& tailComments() const;
  // The value under key, or nullptr.
  const TolvexValue* find(std::string_view key) const;
  friend bool operator==(const TolvexMap& a, const TolvexMap& b);

 private:
  friend class TolvexValue;
  std::vector<TolvexPair> pairs_;
  bool authored_;
  detail::Rare<Comments> tailComments_;
};

// !name value
class TolvexExtension {
 public:
  TolvexExtension(std::string name, TolvexValue value);
  const std::string& name() const { return value_.name(); }
  const TolvexValue& value() const { return value_.get(); }
  friend bool operator==(const TolvexExtension& a, const TolvexExtension& b);

 private:
  friend class TolvexValue;
  detail::ValueBox value_;
};

// A value preceded by annotations (symbols for bare words, identifiers for @names).
class TolvexAnnotated {
 public:
  TolvexAnnotated(std::vector<TolvexValue> annotations, TolvexValue value);
  const std::vector<TolvexValue>& annotations() const { return annotations_; }
  const TolvexValue& value() const& { return value_.get(); }
  TolvexValue value() &&;
  friend bool operator==(const TolvexAnnotated& a, const TolvexAnnotated& b);

 private:
  friend class TolvexValue;
  std::vector<TolvexValue> annotations_;
  detail::ValueBox value_;
};

// Any notation value: exactly one of the kinds. Immutable; copies are deep.
class TolvexValue {
 public:
  using Variant = std::variant<TolvexNull, TolvexBool, TolvexInt, TolvexDecimal, TolvexFloat,
                               TolvexBytes, TolvexText, TolvexSeq, TolvexMap, TolvexSymbol,
                               TolvexIdentifier, TolvexReference, TolvexHash, TolvexExtension,
                               TolvexTimestamp, TolvexAnnotated, TolvexTypedArray>;

  template <class Kind, class = std::enable_if_t<std::conjunction_v<
                            std::negation<std::is_same<std::decay_t<Kind>, TolvexValue>>,
                            std::is_constructible<Variant, Kind&&>>>>
  TolvexValue(Kind&& kind) : variant_(std::forward<Kind>(kind)) {}  // NOLINT: implicit by design

  TolvexValue(const TolvexValue& other);
  TolvexValue(TolvexValue&& other) noexcept;
  TolvexValue& operator=(const TolvexValue& other);
  TolvexValue& operator=(TolvexValue&& other) noexcept;
  ~TolvexValue();

  const Variant& variant() const& { return variant_; }
  // The kinds moved out, so that a consumer can take a large text without copying it.
  Variant variant() &&;
  template <class Kind>
  bool is() const {
    return std::holds_alternative<Kind>(variant_);
  }
  // The value as that kind, or nullptr when it is another.
  template <class Kind>
  const Kind* as() const {
    return std::get_if<Kind>(&variant_);
  }
  // The kind's class name: "TolvexInt", "TolvexMap"...
  std::string_view kindName() const;

  // The values this one holds, in order: a sequence's items, a map's pair values (not its
  // keys), an annotated value's annotations and then its value, an extension's value.
  std::size_t childCount() const noexcept;
  const TolvexValue& child(std::size_t i) const;

  friend bool operator==(const TolvexValue& a, const TolvexValue& b);

 private:
  // Whether some value this one holds holds values in turn.
  bool nestsContainers() const noexcept;
  // child(i) without the bounds check, for the walks inside the value model.
  const TolvexValue& childAt(std::size_t i) const noexcept;
  // Whether this is a container holding at least one value.
  bool holdsValues() const noexcept;
  // Moves every held value into out, leaving this one empty of them.
  void releaseChildren(std::vector<TolvexValue>& out);
  Variant variant_;
};

// One key and its value in a block, with the comments around it.
class TolvexPair {
 public:
  TolvexPair(std::string key, TolvexValue value, Comments preComments = {},
             std::optional<std::string> postComment = std::nullopt);
  const std::string& key() const& { return key_; }
  std::string key() && { return std::move(key_); }
  const TolvexValue& value() const& { return value_; }
  TolvexValue value() && { return std::move(value_); }
  const Comments& preComments() const;
  const std::optional<std::string>& postComment() const;
  friend bool operator==(const TolvexPair& a, const TolvexPair& b);

 private:
  friend class TolvexValue;
  struct Notes {
    Comments pre;
    std::optional<std::string> post;
  };
  std::string key_;
  TolvexValue value_;
  detail::Rare<Notes> notes_;  // none when there are no comments
};

class TolvexDocument {
 public:
  TolvexDocument(std::optional<BigInt> headerVersion, std::optional<std::string> headerLabel,
                 TolvexMap root)
      : headerVersion_(std::move(headerVersion)),
        headerLabel_(std::move(headerLabel)),
        root_(std::move(root)) {}
  const std::optional<BigInt>& headerVersion() const { return headerVersion_; }
  const std::optional<std::string>& headerLabel() const { return headerLabel_; }
  // The document's top-level pairs.
  const TolvexMap& root() const& { return root_; }
  TolvexMap root() && { return std::move(root_); }
  friend bool operator==(const TolvexDocument&, const TolvexDocument&) = default;

 private:
  std::optional<BigInt> headerVersion_;
  std::optional<std::string> headerLabel_;
  TolvexMap root_;
};

}  // namespace tolvex
