// The checks a file's XML text must pass before a parser that cannot be configured (the
// browser's) sees it, so that it is contained as the native reader is.
#pragma once

#include <cstddef>
#include <string_view>

namespace nestrel {

// The most that all entity references of a file together may expand to, as natively.
inline constexpr std::size_t XML_ENTITY_BUDGET = std::size_t{1} << 20;
inline constexpr int XML_ENTITY_DEPTH = 16;
// Longer attribute values and text runs are refused, where libxml2 draws its own line.
inline constexpr std::size_t XML_MAX_TEXT = 10000000;

// Throws XmlError, with the native reader's texts, for a parameter entity, an external entity,
// entities that would expand past the budget or nest past the depth, or elements nested deeper
// than MAX_XML_DEPTH. Reads the text once and allocates little; a text it passes may still be
// refused by the parser as not well-formed.
void guardXml(std::string_view text);

}  // namespace nestrel
