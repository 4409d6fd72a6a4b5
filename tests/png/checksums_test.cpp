#include "png/checksums.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace nestrel {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
  return {text.begin(), text.end()};
}

// Long runs reach the points where the sums are reduced and where eight bytes are folded at once;
// the expected values are zlib's.
struct ChecksumCase {
  const char* name;
  std::vector<std::uint8_t> data;
  std::uint32_t crc, adler;
};

std::vector<std::uint8_t> repeated(std::size_t size, std::uint8_t (*at)(std::size_t)) {
  std::vector<std::uint8_t> out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = at(i);
  return out;
}

TEST(Checksums, MatchZlibsAndRunOnAcrossCalls) {
  const std::vector<ChecksumCase> cases = {
      {"nothing", {}, 0, 1},
      {"the check string", bytesOf("123456789"), 0xcbf43926u, 0x091e01deu},
      {"a word", bytesOf("Wikipedia"), 0xadaac02eu, 0x11e60398u},
      {"a million and three 0xff bytes",
       repeated(1000003, [](std::size_t) { return std::uint8_t{0xff}; }), 0xa69f6a41u, 0xe395e4bbu},
      {"a hundred thousand and one bytes of a slope",
       repeated(100001, [](std::size_t i) { return static_cast<std::uint8_t>(i * 7 + 3); }),
       0xde43c47fu, 0xc26d9472u},
  };
  for (const ChecksumCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(crc32(0, c.data.data(), c.data.size()), c.crc);
    EXPECT_EQ(adler32(1, c.data.data(), c.data.size()), c.adler);
    // In two pieces, the first of an odd length.
    const std::size_t cut = c.data.size() / 3 | 1;
    if (cut > c.data.size()) continue;
    EXPECT_EQ(crc32(crc32(0, c.data.data(), cut), c.data.data() + cut, c.data.size() - cut), c.crc);
    EXPECT_EQ(adler32(adler32(1, c.data.data(), cut), c.data.data() + cut, c.data.size() - cut),
              c.adler);
  }
}

}  // namespace
}  // namespace nestrel
