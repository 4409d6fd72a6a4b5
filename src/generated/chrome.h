// The colours of the editor's own interface, by token: what a document's colour token is drawn in.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace nestrel {

struct ChromeColour {
  std::string_view token;
  std::string_view colour;  // "#" and six lowercase hexadecimal digits
};

extern const std::array<ChromeColour, 9> CHROME;

// The colour of a chrome token, or nothing when the chrome has no such token.
std::optional<std::string_view> chromeColour(std::string_view token);

}  // namespace nestrel
