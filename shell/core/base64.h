// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks) for pictures on the wire.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nestrel {

std::string base64(std::string_view bytes);

// The bytes of standard base64 text with its padding; none when the text is not exactly that.
std::optional<std::string> fromBase64(std::string_view text);

}  // namespace nestrel
