// The toolbar's icons: path data on a 24 by 24 grid, drawn stroked, not filled.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace nestrel {

struct IconRow {
  std::string_view symbol;
  std::string_view path;
};

extern const std::array<IconRow, 28> ICONS;

// The path data of a symbol, or nothing when there is no such icon (a button then shows words).
std::optional<std::string_view> iconPath(std::string_view symbol);

}  // namespace nestrel
