// The library's PNG framing, with the refusals the shell's encoders give as CommandFailures.
// Internal to core/png*.cpp.
#pragma once

#include <cstddef>
#include <string>

#include "core/failure.h"
#include "core/image.h"
#include "png/chunks.h"

namespace nestrel::png_chunks {

inline void appendSignatureAndHeader(std::string& out, const RgbaImage& picture) {
  appendSignatureAndHeader(out, picture.width, picture.height);
}

// Throws the CommandFailure an encoder gives for a picture with no pixels or a short buffer.
inline void checkEncodable(const RgbaImage& picture) {
  if (picture.width == 0 || picture.height == 0) {
    throw CommandFailure("a PNG file cannot hold a picture of " + std::to_string(picture.width) +
                         " by " + std::to_string(picture.height) + " pixels");
  }
  if (picture.pixels.size() != picture.rowBytes() * picture.height) {
    throw CommandFailure("the pixels do not fill a picture of " + std::to_string(picture.width) +
                         " by " + std::to_string(picture.height));
  }
}

// A chunk's length field holds at most 2^31 - 1.
inline void checkChunkLength(std::size_t length) {
  if (length > 0x7fffffff) throw CommandFailure("the picture is too large for one PNG file");
}

}  // namespace nestrel::png_chunks
