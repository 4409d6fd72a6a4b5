// Natively these are libdeflate's, which the desktop's PNG paths use anyway and which run many
// times faster than portable code (a 4K screenshot's rows: 1 ms against 11 for Adler-32, its
// file 2.5 against 16 for the CRC; bench/capture). The page's module has no libdeflate and takes
// the portable forms below.
#include "png/checksums.h"

#if defined(__EMSCRIPTEN__)
#include <array>
#else
#include <libdeflate.h>
#endif

namespace nestrel {

#if !defined(__EMSCRIPTEN__)

std::uint32_t crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
  return libdeflate_crc32(crc, data, size);
}

std::uint32_t adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t size) {
  return libdeflate_adler32(adler, data, size);
}

#else

namespace {

// Eight tables, so that eight bytes fold into the CRC in one step instead of one by one: a 4K
// screenshot's file is tens of megabytes.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CrcTables makeCrcTables() {
  CrcTables tables{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (std::uint32_t n = 0; n < 256; ++n) {
    for (int t = 1; t < 8; ++t) {
      tables[t][n] = tables[0][tables[t - 1][n] & 0xff] ^ (tables[t - 1][n] >> 8);
    }
  }
  return tables;
}
constexpr CrcTables CRC_TABLES = makeCrcTables();

std::uint32_t littleEndian32(const std::uint8_t* at) {
  return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
         std::uint32_t{at[3]} << 24;
}

}  // namespace

std::uint32_t crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
  const CrcTables& t = CRC_TABLES;
  std::uint32_t c = ~crc;
  for (; size >= 8; data += 8, size -= 8) {
    const std::uint32_t low = c ^ littleEndian32(data), high = littleEndian32(data + 4);
    c = t[7][low & 0xff] ^ t[6][(low >> 8) & 0xff] ^ t[5][(low >> 16) & 0xff] ^ t[4][low >> 24] ^
        t[3][high & 0xff] ^ t[2][(high >> 8) & 0xff] ^ t[1][(high >> 16) & 0xff] ^ t[0][high >> 24];
  }
  for (; size; ++data, --size) c = t[0][(c ^ *data) & 0xff] ^ (c >> 8);
  return ~c;
}

std::uint32_t adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t size) {
  constexpr std::uint32_t BASE = 65521;
  // The most bytes whose sums cannot overflow 32 bits before they are reduced.
  constexpr std::size_t NMAX = 5552;
  std::uint32_t a = adler & 0xffff, b = adler >> 16;
  while (size) {
    const std::size_t n = size < NMAX ? size : NMAX;
    size -= n;
    for (std::size_t i = 0; i < n; ++i) {
      a += data[i];
      b += a;
    }
    data += n;
    a %= BASE;
    b %= BASE;
  }
  return b << 16 | a;
}

#endif

}  // namespace nestrel
