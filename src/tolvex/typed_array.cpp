// The typed-array value: its invariants, its mask and its header text.
#include "tolvex/typed_array.h"

#include <stdexcept>
#include <utility>

namespace tolvex {

// Builds and queries an immutable typed array whose parts sit in one shared Data block. The
// constructor moves its arguments into data_ first and then checks them there, so count() and
// isMissing() already work during validation. A failed check throws and the half-checked object
// never reaches the caller.
const ElementType* findElementType(std::string_view name) {
  for (const ElementType& kind : KINDS) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

TolvexTypedArray::TolvexTypedArray(const ElementType& kind, std::optional<std::vector<BigInt>> dims,
                                   std::optional<Bytes> mask, Bytes payload)
    : data_(std::make_shared<const Data>(
          Data{&kind, std::move(dims), std::move(mask), std::move(payload)})) {
  // Compares addresses, not contents: a copy of a KINDS entry is refused. The stored pointer thus
  // stays valid, and width is known to be nonzero before the division below.
  if (findElementType(kind.name) != &kind) {
    throw std::invalid_argument("typed array: unknown element type");
  }
  const std::optional<std::vector<BigInt>>& shape = data_->dims;
  const std::optional<Bytes>& validity = data_->mask;
  if (data_->payload.size() % kind.width != 0) {
    throw std::invalid_argument("typed array: payload is not a whole number of elements");
  }
  std::size_t n = count();
  if (shape) {
    BigInt product = 1;
    for (const BigInt& extent : *shape) product *= extent;
    if (shape->size() < 2 || product != n) {
      throw std::invalid_argument("typed array: shape does not match the element count");
    }
  }
  if (validity) {
    bool wellSized = validity->size() == (n + 7) / 8;
    // Unused high bits of the last byte must be zero: with n = 10 the mask has 2 bytes and the
    // second, shifted right by 2, must give 0. The n % 8 test comes first, so back() is not called
    // on the empty mask of an empty array.
    bool tailClear = wellSized && (n % 8 == 0 || (validity->back() >> (n % 8)) == 0);
    bool anyMissing = false;
    for (std::size_t i = 0; tailClear && i < n && !anyMissing; ++i) anyMissing = isMissing(i);
    // Also refuses a mask with nothing missing, so "no nulls" has a single representation and
    // equality can compare masks directly.
    if (!anyMissing) throw std::invalid_argument("typed array: malformed validity mask");
  }
}

bool TolvexTypedArray::isMissing(std::size_t i) const {
  const std::optional<Bytes>& mask = data_->mask;
  if (!mask || i >= count()) return false;
  // Element 10 is bit 2 of byte 1; a clear bit means missing.
  return ((*mask)[i / 8] >> (i % 8) & 1) == 0;
}

std::string TolvexTypedArray::header() const {
  std::string text = "^" + std::string(data_->kind->name);
  if (const auto& dims = data_->dims) {
    for (std::size_t i = 0; i < dims->size(); ++i) text += (i == 0 ? ":" : "x") + (*dims)[i].str();
  }
  return text;
}

bool operator==(const TolvexTypedArray& a, const TolvexTypedArray& b) {
  // Copies share data_, so the pointer test settles them at once. Comparing kind by address is
  // enough because the constructor admits only KINDS entries. Payloads compare as bytes, so 0.0
  // and -0.0 differ.
  return a.data_ == b.data_ ||
         (a.data_->kind == b.data_->kind && a.data_->dims == b.data_->dims &&
          a.data_->mask == b.data_->mask && a.data_->payload == b.data_->payload);
}

}  // namespace tolvex
