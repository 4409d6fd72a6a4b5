// Small readings every part of the SVG import makes the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "svg/xml_tree.h"

namespace nestrel::svgimport {

// ASCII letters made lower case, as SVG and CSS keywords compare; nothing else changes.
inline std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

// The value of an attribute of no namespace, when the element has it.
inline std::optional<std::string_view> attr(const XmlNode& el, std::string_view name) {
  if (const std::string* value = el.attribute(name)) return std::string_view(*value);
  return std::nullopt;
}

}  // namespace nestrel::svgimport
