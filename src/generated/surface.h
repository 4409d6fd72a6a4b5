// The chrome's structure: which regions and groups the window has, in which order, and which
// collection each group repeats over. It holds roles and intents, never measurements.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace nestrel {

// How an entry lays out its children; the style sheet realises it.
struct LayoutIntent {
  std::string_view axis;      // "block" or "inline", or empty
  std::string_view gap;       // "none", "tight" or "normal", or empty
  std::string_view align;     // "center", or empty
  std::string_view overflow;  // "wrap", or empty
};

struct SurfaceEntry {
  std::string_view role;  // "surface", "toolbar", "group", "separator", "slider", "dialog", ...
  std::string_view aria;  // the accessibility role
  std::string_view id;    // empty when it has none
  std::string_view name;  // the accessible name; the words of a "text"; empty when none
  LayoutIntent layout;
  std::string_view each;  // the collection a group repeats over, or empty
  // A slider's or a number field's value and the names of its bounds (SLIDER_BOUNDS).
  std::string_view value, min, max, step;
  std::string_view shownWhen;  // the state flag that shows it, or empty
  std::string_view needs;      // the platform facility it needs ("modal"), or empty
  std::string_view instead;    // the entry built when that facility is missing
  std::string_view symbol;     // an icon's symbol
  std::string_view tool;       // the tool it is an option of, shown only while that tool is
                               // armed; empty for an entry always shown
  const SurfaceEntry* first = nullptr;
  std::size_t count = 0;

  std::span<const SurfaceEntry> children() const { return {first, count}; }
};

// The root entry, "surface".
extern const SurfaceEntry& SURFACE;

// The first entry of that identifier anywhere in the structure, or null.
const SurfaceEntry* surfaceEntry(std::string_view id);

struct SliderBound {
  std::string_view name;
  double value;
};

// The bound names of the slider and the number field, resolved to the defaults.
extern const std::array<SliderBound, 6> SLIDER_BOUNDS;
std::optional<double> sliderBound(std::string_view name);

}  // namespace nestrel
