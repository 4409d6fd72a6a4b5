// SVG paint values read into what a style can hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace nestrel::svgimport {

// A paint server named by the id of the element that declares it, case kept as written.
struct ServerId {
  std::string id;
  bool operator==(const ServerId&) const = default;
};

// "#" and six lowercase hex digits, the word "none", or a paint server.
using Colour = std::variant<std::string, ServerId>;

// The colour of a paint value: hex (six or three digits), rgb() and rgba() (alpha ignored, a
// percentage of 255, rounded half upward and clamped), the
// twenty basic names, none and transparent, or url(#id). Nothing for currentColor and inherit,
// whose value lives elsewhere. Throws Unconvertible for anything else.
std::optional<Colour> readColour(std::string_view value);

}  // namespace nestrel::svgimport
