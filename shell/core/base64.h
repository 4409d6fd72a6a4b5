// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks) for pictures on the wire.
#pragma once

#include <string>
#include <string_view>

namespace nestrel {

std::string base64(std::string_view bytes);

}  // namespace nestrel
