// The framing both PNG encoders share: the signature, big-endian numbers, checksummed chunks and
// the refusal of pictures a file cannot hold. Internal to core/png*.cpp.
#pragma once

#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/failure.h"
#include "core/image.h"

namespace nestrel::png_chunks {

inline constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

inline std::uint32_t readU32(const unsigned char* at) {
  return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 |
         at[3];
}

inline void appendU32(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value >> 24));
  out.push_back(static_cast<char>(value >> 16));
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value));
}

inline void writeU32(std::string& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// Appends a chunk's checksum once its data sits at the end of `out`, from its type at `typeAt`.
inline void closeChunk(std::string& out, std::size_t typeAt) {
  const auto* start = reinterpret_cast<const unsigned char*>(out.data()) + typeAt;
  appendU32(out, libdeflate_crc32(0, start, out.size() - typeAt));
}

inline void appendChunk(std::string& out, const char* type, const std::string& data) {
  appendU32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.append(type, 4);
  out.append(data);
  closeChunk(out, typeAt);
}

// The signature and the header chunk of an 8-bit RGBA file without interlacing.
inline void appendSignatureAndHeader(std::string& out, const RgbaImage& picture) {
  out.append(reinterpret_cast<const char*>(SIGNATURE), 8);
  std::string header;
  appendU32(header, picture.width);
  appendU32(header, picture.height);
  header += std::string("\x08\x06\x00\x00\x00", 5);
  appendChunk(out, "IHDR", header);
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
