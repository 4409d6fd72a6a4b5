// The .tolv document saved beside a capture: the one the editor makes of a fresh screenshot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nestrel {

// The document's canonical text: titled "Screenshot", its scene the picture alone as the
// backdrop, one document unit per pixel, the PNG file held as a data URI.
std::string screenshotDocument(std::string_view png, std::uint32_t width, std::uint32_t height);

}  // namespace nestrel
