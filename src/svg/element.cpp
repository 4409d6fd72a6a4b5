// The element tree's few operations.
#include "svg/element.h"

namespace nestrel {

std::string_view Attribute::text() const {
  if (const auto* source = std::get_if<ImageSource>(&value)) return source->str();
  // The view borrows the string stored here, so it must not outlive the attribute or a change of
  // its value.
  return std::get<std::string>(value);
}

Element& Element::set(std::string_view attribute, AttributeValue value) {
  for (Attribute& existing : attributes) {
    if (existing.name == attribute) {
      existing.value = std::move(value);
      return *this;
    }
  }
  // Growth may reallocate the vector, which leaves pointers from an earlier find() dangling.
  attributes.push_back(Attribute{std::string(attribute), std::move(value)});
  return *this;
}

const Attribute* Element::find(std::string_view attribute) const {
  for (const Attribute& existing : attributes) {
    if (existing.name == attribute) return &existing;
  }
  return nullptr;
}

std::string_view Element::get(std::string_view attribute) const {
  const Attribute* found = find(attribute);
  // An attribute set to "" reads the same as an absent one; has() tells them apart.
  return found ? found->text() : std::string_view{};
}

Element& Element::append(Element child) {
  children.push_back(std::move(child));
  // Valid until a later append outgrows the reserved capacity and moves the children.
  return children.back();
}

}  // namespace nestrel
