// The SVG element tree the renderer builds: the standalone file serialises it, and the page's
// reconciler applies it to the live canvas keyed on each element's data-id.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/document.h"

namespace nestrel {

// An attribute's value: plain text, or a picture's source held by reference, so that a tree
// drawn over a screenshot shares the screenshot's megabytes instead of copying them on every
// repaint.
using AttributeValue = std::variant<std::string, ImageSource>;

struct Attribute {
  std::string name;
  AttributeValue value;

  std::string_view text() const;
  bool operator==(const Attribute&) const = default;
};

// An element holds children or text, never both. The attributes keep the order in which they
// were first set: the serialised file and the reconciler's diff both follow it.
struct Element {
  std::string name;
  std::vector<Attribute> attributes;
  std::vector<Element> children;
  std::string text;

  // Sets an attribute; one that is already present keeps its place and takes the new value.
  Element& set(std::string_view attribute, AttributeValue value);
  // The attribute of that name, or null.
  const Attribute* find(std::string_view attribute) const;
  // The attribute's text, or an empty view when it is absent.
  std::string_view get(std::string_view attribute) const;
  bool has(std::string_view attribute) const { return find(attribute) != nullptr; }
  // Appends a child and returns it where it now lives.
  Element& append(Element child);

  bool operator==(const Element&) const = default;
};

}  // namespace nestrel
