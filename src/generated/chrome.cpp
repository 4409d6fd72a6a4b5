// The chrome colour table.
#include "generated/chrome.h"

namespace nestrel {

// Maps the interface's colour tokens to hexadecimal strings through an exact linear scan, so
// "panel" and "panel-raised" stay distinct.
const std::array<ChromeColour, 9> CHROME{{
    {"surface", "#0e1114"},
    {"panel", "#171b20"},
    {"panel-raised", "#222831"},
    {"border", "#2c333c"},
    {"text", "#e6e9ee"},
    {"text-dim", "#8b949e"},
    {"accent", "#0091ff"},
    {"canvas", "#f4f5f7"},
    {"danger", "#e5484d"},
}};

std::optional<std::string_view> chromeColour(std::string_view token) {
  for (const ChromeColour& row : CHROME) {
    // The view refers to a string literal, so it outlives the call.
    if (row.token == token) return row.colour;
  }
  return std::nullopt;
}

}  // namespace nestrel
