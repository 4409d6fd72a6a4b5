// The two checksums a PNG file carries: CRC-32 over each chunk, Adler-32 over the zlib stream.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nestrel {

// The running CRC-32 (as zlib's crc32) of `crc` extended by the bytes; 0 to start.
std::uint32_t crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size);

// The running Adler-32 (as zlib's adler32) of `adler` extended by the bytes; 1 to start.
std::uint32_t adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t size);

}  // namespace nestrel
