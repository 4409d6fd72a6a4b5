// The typed-array value: its invariants, its mask and its header text.
#include "tolvex/typed_array.h"

#include <stdexcept>
#include <utility>

namespace tolvex {

const ElementType* findElementType(std::string_view name) {
  for (const ElementType& kind : KINDS) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

TolvexTypedArray::TolvexTypedArray(const ElementType& kind, std::optional<std::vector<BigInt>> dims,
                                   std::optional<Bytes> mask, Bytes payload)
    : kind_(&kind), dims_(std::move(dims)), mask_(std::move(mask)), payload_(std::move(payload)) {
  if (findElementType(kind.name) != &kind) {
    throw std::invalid_argument("typed array: unknown element type");
  }
  if (payload_.size() % kind.width != 0) {
    throw std::invalid_argument("typed array: payload is not a whole number of elements");
  }
  std::size_t n = count();
  if (dims_) {
    BigInt product = 1;
    for (const BigInt& extent : *dims_) product *= extent;
    if (dims_->size() < 2 || product != n) {
      throw std::invalid_argument("typed array: shape does not match the element count");
    }
  }
  if (mask_) {
    bool wellSized = mask_->size() == (n + 7) / 8;
    bool tailClear = wellSized && (n % 8 == 0 || (mask_->back() >> (n % 8)) == 0);
    bool anyMissing = false;
    for (std::size_t i = 0; tailClear && i < n && !anyMissing; ++i) anyMissing = isMissing(i);
    if (!anyMissing) throw std::invalid_argument("typed array: malformed validity mask");
  }
}

bool TolvexTypedArray::isMissing(std::size_t i) const {
  if (!mask_ || i >= count()) return false;
  return ((*mask_)[i / 8] >> (i % 8) & 1) == 0;
}

std::string TolvexTypedArray::header() const {
  std::string text = "^" + std::string(kind_->name);
  if (dims_) {
    for (std::size_t i = 0; i < dims_->size(); ++i)
      text += (i == 0 ? ":" : "x") + (*dims_)[i].str();
  }
  return text;
}

bool operator==(const TolvexTypedArray& a, const TolvexTypedArray& b) {
  return a.kind_ == b.kind_ && a.dims_ == b.dims_ && a.mask_ == b.mask_ && a.payload_ == b.payload_;
}

}  // namespace tolvex
