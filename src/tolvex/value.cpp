// The container kinds and TolvexValue's own members. Copying, comparing and destroying a value
// walk it with an explicit stack: a browser's call stack gives out after a few hundred levels of
// recursion through the WebAssembly exception trampolines, well inside the nesting the parser
// accepts.
#include "tolvex/value.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace tolvex {

namespace detail {

// Implements the containers and the value type around them, keeping copies, comparisons and
// destruction of deep nesting off the call stack. childCount() and childAt() present the contents
// of a sequence, map, annotated value or extension as numbered children; the copy constructor and
// operator== walk these with a vector of pending work. rebuild() and sameShape() deal with what is
// not a child, such as keys, comments and names. A nested value sits behind a box pointer that is
// null after a move, so childCount() tests it before anything reads through it.
struct ValueBox::Node {
  TolvexValue value;
  std::string name;
};

ValueBox::ValueBox(TolvexValue value, std::string name)
    : node_(std::make_unique<Node>(Node{std::move(value), std::move(name)})) {}
// Copying a moved-from box gives another box without a node.
ValueBox::ValueBox(const ValueBox& other)
    : node_(other.node_ ? std::make_unique<Node>(*other.node_) : nullptr) {}
ValueBox::ValueBox(ValueBox&& other) noexcept = default;
ValueBox& ValueBox::operator=(const ValueBox& other) {
  // The copy is complete before the old node is released, so a failed allocation leaves this box
  // unchanged, and other may even lie inside the value being replaced.
  if (this != &other) *this = ValueBox(other);
  return *this;
}
ValueBox& ValueBox::operator=(ValueBox&& other) noexcept = default;
ValueBox::~ValueBox() = default;

// Requires a box that still has its node, which a moved-from one does not.
const TolvexValue& ValueBox::get() const {
  return node_->value;
}

const std::string& ValueBox::name() const {
  return node_->name;
}

// Moves the value out but leaves the node in place, so name() stays readable and get() refers to a
// moved-from value.
TolvexValue ValueBox::take() && {
  return std::move(node_->value);
}

}  // namespace detail

TolvexValue TolvexAnnotated::value() && {
  return std::move(value_).take();
}

std::vector<TolvexValue> TolvexSeq::items() && {
  return std::move(items_);
}

std::vector<TolvexPair> TolvexMap::pairs() && {
  return std::move(pairs_);
}

TolvexValue::Variant TolvexValue::variant() && {
  return std::move(variant_);
}

namespace {

// One constant empty object per type, which lets accessors return a reference even when the
// optional notes were not stored.
template <class T>
const T& none() {
  static const T empty{};
  return empty;
}

}  // namespace

TolvexSeq::TolvexSeq() = default;

TolvexSeq::TolvexSeq(std::vector<TolvexValue> items, std::optional<std::vector<std::string>> header,
                     std::optional<std::vector<Comments>> itemComments)
    : items_(std::move(items)) {
  // Compares with items_, since the items parameter has already been moved from.
  if (itemComments && itemComments->size() != items_.size()) {
    throw std::invalid_argument("TolvexSeq: itemComments must run parallel to items");
  }
  // Tests presence, not content: an empty header that was given is stored and stays distinct from
  // no header.
  if (header || itemComments)
    notes_ = detail::Rare<Notes>({std::move(header), std::move(itemComments)});
}

const std::optional<std::vector<std::string>>& TolvexSeq::header() const {
  return notes_.get() ? notes_.get()->header : none<std::optional<std::vector<std::string>>>();
}

const std::optional<std::vector<Comments>>& TolvexSeq::itemComments() const {
  return notes_.get() ? notes_.get()->itemComments : none<std::optional<std::vector<Comments>>>();
}

// Headers and comments take part, so two sequences with equal items can still differ.
bool operator==(const TolvexSeq& a, const TolvexSeq& b) {
  return a.items_ == b.items_ && a.header() == b.header() && a.itemComments() == b.itemComments();
}

TolvexMap::TolvexMap() : authored_(false) {}

TolvexMap::TolvexMap(std::vector<TolvexPair> pairs, bool authored, Comments tailComments)
    : pairs_(std::move(pairs)), authored_(authored) {
  if (!tailComments.empty()) tailComments_ = detail::Rare<Comments>(std::move(tailComments));
  bool repeated = false;
  constexpr std::size_t kSearched = 16;  // below this, comparing every pair beats sorting
  // At 16 pairs this makes at most 120 comparisons and allocates nothing.
  if (pairs_.size() <= kSearched) {
    for (std::size_t i = 0; i < pairs_.size() && !repeated; ++i) {
      for (std::size_t j = 0; j < i && !repeated; ++j)
        repeated = pairs_[i].key() == pairs_[j].key();
    }
  } else {
    // Sorts views of the keys, so pairs_ keeps its written order; after sorting, equal keys are
    // neighbours. The views point into pairs_, which must not change while they are in use.
    std::vector<std::string_view> keys;
    keys.reserve(pairs_.size());
    for (const TolvexPair& pair : pairs_) keys.push_back(pair.key());
    std::sort(keys.begin(), keys.end());
    repeated = std::adjacent_find(keys.begin(), keys.end()) != keys.end();
  }
  if (repeated) throw std::invalid_argument("TolvexMap: duplicate key");
}

const Comments& TolvexMap::tailComments() const {
  return tailComments_.get() ? *tailComments_.get() : none<Comments>();
}

// A linear search; the constructor's duplicate check means at most one pair can match. The pointer
// leads into this map and is nullptr when the key is absent.
const TolvexValue* TolvexMap::find(std::string_view key) const {
  for (const TolvexPair& pair : pairs_) {
    if (pair.key() == key) return &pair.value();
  }
  return nullptr;
}

// Order matters: the same pairs in another sequence make an unequal map.
bool operator==(const TolvexMap& a, const TolvexMap& b) {
  return a.pairs_ == b.pairs_ && a.authored_ == b.authored_ && a.tailComments() == b.tailComments();
}

// The name travels in the box's node beside the value, so an extension needs only the one
// allocation for both objects.
TolvexExtension::TolvexExtension(std::string name, TolvexValue value)
    : value_(std::move(value), std::move(name)) {}

bool operator==(const TolvexExtension& a, const TolvexExtension& b) {
  return a.name() == b.name() && a.value() == b.value();
}

TolvexAnnotated::TolvexAnnotated(std::vector<TolvexValue> annotations, TolvexValue value)
    : annotations_(std::move(annotations)), value_(std::move(value)) {}

bool operator==(const TolvexAnnotated& a, const TolvexAnnotated& b) {
  return a.annotations_ == b.annotations_ && a.value() == b.value();
}

TolvexPair::TolvexPair(std::string key, TolvexValue value, Comments preComments,
                       std::optional<std::string> postComment)
    : key_(std::move(key)), value_(std::move(value)) {
  // Notes are stored when either comment is given; the accessors fall back on none() otherwise.
  if (!preComments.empty() || postComment) {
    notes_ = detail::Rare<Notes>({std::move(preComments), std::move(postComment)});
  }
}

const Comments& TolvexPair::preComments() const {
  return notes_.get() ? notes_.get()->pre : none<Comments>();
}

const std::optional<std::string>& TolvexPair::postComment() const {
  return notes_.get() ? notes_.get()->post : none<std::optional<std::string>>();
}

bool operator==(const TolvexPair& a, const TolvexPair& b) {
  return a.key_ == b.key_ && a.value_ == b.value_ && a.preComments() == b.preComments() &&
         a.postComment() == b.postComment();
}

// Looks two levels down only. An empty container among the children does not count, as it has
// nothing to recurse into.
bool TolvexValue::nestsContainers() const noexcept {
  for (std::size_t i = 0, n = childCount(); i < n; ++i) {
    if (childAt(i).childCount() > 0) return true;
  }
  return false;
}

namespace {

// A copy of source with its held values replaced by children, in childCount order.
TolvexValue rebuild(const TolvexValue& source, std::vector<TolvexValue> children) {
  if (const auto* seq = source.as<TolvexSeq>()) {
    return TolvexSeq(std::move(children), seq->header(), seq->itemComments());
  }
  if (const auto* map = source.as<TolvexMap>()) {
    std::vector<TolvexPair> pairs;
    pairs.reserve(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
      // Children come in pair order, so index i finds the key and comments that belong to
      // children[i].
      const TolvexPair& pair = map->pairs()[i];
      pairs.emplace_back(pair.key(), std::move(children[i]), pair.preComments(),
                         pair.postComment());
    }
    return TolvexMap(std::move(pairs), map->authored(), map->tailComments());
  }
  if (source.is<TolvexAnnotated>()) {
    // childAt() numbers the annotations first and the value last, so the value has to be taken off
    // the end before the rest become the annotations.
    TolvexValue value = std::move(children.back());
    children.pop_back();
    return TolvexAnnotated(std::move(children), std::move(value));
  }
  // Only an extension is left here, as callers pass a container with at least one child.
  return TolvexExtension(source.as<TolvexExtension>()->name(), std::move(children.front()));
}

// Everything but the held values is equal (both are containers of the same kind).
bool sameShape(const TolvexValue& a, const TolvexValue& b) {
  // Comes first so that indexing other's pairs below stays in range.
  if (a.childCount() != b.childCount()) return false;
  if (const auto* seq = a.as<TolvexSeq>()) {
    const auto* other = b.as<TolvexSeq>();
    return seq->header() == other->header() && seq->itemComments() == other->itemComments();
  }
  if (const auto* map = a.as<TolvexMap>()) {
    const auto* other = b.as<TolvexMap>();
    if (map->authored() != other->authored() || map->tailComments() != other->tailComments()) {
      return false;
    }
    for (std::size_t i = 0; i < map->pairs().size(); ++i) {
      const TolvexPair& p = map->pairs()[i];
      const TolvexPair& q = other->pairs()[i];
      if (p.key() != q.key() || p.preComments() != q.preComments() ||
          p.postComment() != q.postComment()) {
        return false;
      }
    }
    return true;
  }
  if (const auto* annotated = a.as<TolvexAnnotated>()) {
    // Equal annotation counts make index i mean the same role on both sides, annotation or value,
    // when the caller pairs up the children.
    return annotated->annotations().size() == b.as<TolvexAnnotated>()->annotations().size();
  }
  return a.as<TolvexExtension>()->name() == b.as<TolvexExtension>()->name();
}

}  // namespace

TolvexValue::TolvexValue(const TolvexValue& other) : variant_(TolvexNull()) {
  // Covers scalars and flat containers such as [1, 2]; [[1], 2] takes the explicit stack below.
  if (!other.nestsContainers()) {
    variant_ = other.variant_;  // the ordinary copy recurses at most two levels
    return;
  }
  struct Entry {
    const TolvexValue* source;
    std::size_t next;
    std::vector<TolvexValue> built;
  };
  std::vector<Entry> stack;
  // A post-order walk: an entry gathers copies of its children in built and is rebuilt once next
  // reaches its child count. For [[1], 2], the inner entry copies 1 and is rebuilt as [1], which
  // goes into the outer entry's built; then 2 is copied and the outer one is rebuilt.
  stack.push_back({&other, 0, {}});
  for (;;) {
    Entry& top = stack.back();
    if (top.next < top.source->childCount()) {
      // next is advanced before a push can reallocate the stack and leave top dangling. child
      // stays valid, as it refers to the source tree.
      const TolvexValue& child = top.source->childAt(top.next++);
      if (child.childCount() == 0) {
        top.built.push_back(child);
      } else {
        stack.push_back({&child, 0, {}});
      }
      continue;
    }
    // The finished copy is held locally while its entry is popped, then handed to the parent or,
    // at the root, moved into this value.
    TolvexValue copy = rebuild(*top.source, std::move(top.built));
    stack.pop_back();
    if (stack.empty()) {
      variant_ = std::move(copy.variant_);
      return;
    }
    stack.back().built.push_back(std::move(copy));
  }
}

// Being noexcept lets a growing vector move values instead of copying whole trees. The source
// keeps its kind but loses its contents, so its destructor has little to do.
TolvexValue::TolvexValue(TolvexValue&& other) noexcept = default;

TolvexValue& TolvexValue::operator=(const TolvexValue& other) {
  // Copies first, then moves in, so an exception while copying leaves the old value intact.
  if (this != &other) *this = TolvexValue(other);
  return *this;
}

TolvexValue& TolvexValue::operator=(TolvexValue&& other) noexcept {
  if (this != &other) {
    // The old content goes through the destructor's flat teardown, not the variant's.
    TolvexValue old(std::move(*this));
    // Runs while old is still alive, so other may be nested inside the value being replaced:
    // moving the old content keeps its elements at their addresses, and old is destroyed only
    // after this line.
    variant_ = std::move(other.variant_);
  }
  return *this;
}

namespace {

// Destruction recurses this far, which is quick and safe on any stack, and goes on with an
// explicit list below that.
constexpr std::size_t kRecursiveDestruction = 48;
// Counted per thread because each thread has its own call stack.
thread_local std::size_t destructionDepth = 0;

}  // namespace

TolvexValue::~TolvexValue() {
  // Scalars, empty containers and moved-from containers leave here, which also ends the teardown
  // of values whose children were released.
  if (!holdsValues()) return;
  if (destructionDepth < kRecursiveDestruction) {
    ++destructionDepth;
    variant_.emplace<TolvexNull>();  // destroys what it held, one level further down
    --destructionDepth;
    return;
  }
  // Children are moved into a list before their parent is destroyed, so each destructor run from
  // this loop finds no deep content and the call stack stops growing with the nesting. The list
  // grows with the number of values waiting.
  std::vector<TolvexValue> pending;
  releaseChildren(pending);
  while (!pending.empty()) {
    TolvexValue next = std::move(pending.back());
    pending.pop_back();
    next.releaseChildren(pending);
  }
}

// Moves the held values into out, leaving only shells behind. out belongs to the caller, who
// destroys what it receives.
void TolvexValue::releaseChildren(std::vector<TolvexValue>& out) {
  auto releaseBox = [&](detail::ValueBox& box) {
    // The value leaves before the node is freed; otherwise reset() would destroy the whole subtree
    // recursively. The null test covers a moved-from box.
    if (box.node_) out.push_back(std::move(box.node_->value));
    box.node_.reset();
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

namespace {

// Finds Kind's position among the variant's alternatives at compile time, or the number of
// alternatives if it is not there. The pointer argument serves only to deduce Kinds and is never
// dereferenced.
template <class Kind, class... Kinds>
constexpr std::size_t indexOf(const std::variant<Kinds...>*) {
  constexpr bool same[] = {std::is_same_v<Kind, Kinds>...};
  for (std::size_t i = 0; i < sizeof...(Kinds); ++i) {
    if (same[i]) return i;
  }
  return sizeof...(Kinds);
}

// Gives case labels that follow the order of Variant by themselves when alternatives are added or
// moved.
template <class Kind>
constexpr std::size_t kIndex = indexOf<Kind>(static_cast<const TolvexValue::Variant*>(nullptr));

}  // namespace

bool TolvexValue::holdsValues() const noexcept {
  // Switching on the index dismisses scalars in one step, before childCount() tries the container
  // kinds in turn; the destructor asks this of each value.
  switch (variant_.index()) {
    case kIndex<TolvexSeq>:
    case kIndex<TolvexMap>:
    case kIndex<TolvexAnnotated>:
    case kIndex<TolvexExtension>:
      return childCount() > 0;
    default:
      return false;
  }
}

std::size_t TolvexValue::childCount() const noexcept {
  if (const auto* seq = as<TolvexSeq>()) return seq->items().size();
  if (const auto* map = as<TolvexMap>()) return map->pairs().size();
  if (const auto* annotated = as<TolvexAnnotated>()) {
    // The boxed value counts only while its node exists, so a moved-from annotated value with no
    // annotations has no children.
    return annotated->annotations().size() + (annotated->value_.node_ ? 1 : 0);
  }
  if (const auto* extension = as<TolvexExtension>()) return extension->value_.node_ ? 1 : 0;
  return 0;
}

const TolvexValue& TolvexValue::child(std::size_t i) const {
  // The checked entry point; childAt() trusts its index, so internal loops must stay below
  // childCount().
  if (i >= childCount()) throw std::out_of_range("TolvexValue::child: no such value");
  return childAt(i);
}

const TolvexValue& TolvexValue::childAt(std::size_t i) const noexcept {
  if (const auto* seq = as<TolvexSeq>()) return seq->items()[i];
  if (const auto* map = as<TolvexMap>()) return map->pairs()[i].value();
  if (const auto* annotated = as<TolvexAnnotated>()) {
    const auto& annotations = annotated->annotations();
    // With two annotations, indices 0 and 1 are the annotations and 2 is the value. rebuild()
    // relies on this order.
    return i < annotations.size() ? annotations[i] : annotated->value();
  }
  return std::get_if<TolvexExtension>(&variant_)->value();
}

std::string_view TolvexValue::kindName() const {
  // Must list the names in the order of Variant's alternatives, because the index selects the
  // entry. The array's size catches a surplus name at compile time, but not two names swapped.
  static constexpr std::array<std::string_view, std::variant_size_v<Variant>> kNames = {
      "TolvexNull",       "TolvexBool",      "TolvexInt",  "TolvexDecimal",   "TolvexFloat",
      "TolvexBytes",      "TolvexText",      "TolvexSeq",  "TolvexMap",       "TolvexSymbol",
      "TolvexIdentifier", "TolvexReference", "TolvexHash", "TolvexExtension", "TolvexTimestamp",
      "TolvexAnnotated",  "TolvexTypedArray"};
  return kNames[variant_.index()];
}

bool operator==(const TolvexValue& a, const TolvexValue& b) {
  // Holds pairs of values still to be compared. For [1, [2]] against [1, [3]], the outer pair
  // passes sameShape() and queues its children; the last pushed, [2] and [3], comes off first and
  // queues 2 and 3, which differ and end the walk.
  std::vector<std::pair<const TolvexValue*, const TolvexValue*>> pending{{&a, &b}};
  while (!pending.empty()) {
    // The pointers are copied out, since pop_back() destroys the entry they came from.
    auto [x, y] = pending.back();
    pending.pop_back();
    // Must precede sameShape(), which reads b as the same kind as a without checking.
    if (x->variant_.index() != y->variant_.index()) return false;
    if (x->childCount() == 0 && y->childCount() == 0) {
      if (!(x->variant_ == y->variant_)) return false;  // holds no values: no recursion
      continue;
    }
    // Also settles an empty container against a filled one, by their child counts, before the loop
    // reads the same indices from both.
    if (!sameShape(*x, *y)) return false;
    for (std::size_t i = 0; i < x->childCount(); ++i)
      pending.emplace_back(&x->childAt(i), &y->childAt(i));
  }
  return true;
}

}  // namespace tolvex
