// The framing every PNG file shares: the signature, big-endian numbers and checksummed chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "png/checksums.h"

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
  const auto* start = reinterpret_cast<const std::uint8_t*>(out.data()) + typeAt;
  appendU32(out, crc32(0, start, out.size() - typeAt));
}

inline void appendChunk(std::string& out, const char* type, const std::string& data) {
  appendU32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.append(type, 4);
  out.append(data);
  closeChunk(out, typeAt);
}

// The signature and the header chunk of an 8-bit RGBA file without interlacing.
inline void appendSignatureAndHeader(std::string& out, std::uint32_t width, std::uint32_t height) {
  out.append(reinterpret_cast<const char*>(SIGNATURE), 8);
  std::string header;
  appendU32(header, width);
  appendU32(header, height);
  header += std::string("\x08\x06\x00\x00\x00", 5);
  appendChunk(out, "IHDR", header);
}

}  // namespace nestrel::png_chunks
