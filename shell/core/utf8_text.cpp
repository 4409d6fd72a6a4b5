// UTF-8 well-formedness after the table of Unicode 15, section 3.9.
#include "core/utf8_text.h"

#include <cstdint>

namespace nestrel {

namespace {

// How many bytes from `at` form one well-formed sequence, or, when they do not, how many form
// the longest prefix of one (at least 1), negated.
int sequenceAt(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[at + k]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  int length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return -1;
  }
  for (int k = 1; k < length; ++k) {
    if (at + static_cast<std::size_t>(k) >= s.size()) return -k;
    const std::uint8_t b = byte(static_cast<std::size_t>(k));
    const bool fits = k == 1 ? b >= low && b <= high : b >= 0x80 && b <= 0xBF;
    if (!fits) return -k;
  }
  return length;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const int n = sequenceAt(bytes, i);
    if (n < 0) return false;
    i += static_cast<std::size_t>(n);
  }
  return true;
}

std::string lossyUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const int n = sequenceAt(bytes, i);
    if (n > 0) {
      text.append(bytes.substr(i, static_cast<std::size_t>(n)));
      i += static_cast<std::size_t>(n);
    } else {
      text.append("\xEF\xBF\xBD");
      i += static_cast<std::size_t>(-n);
    }
  }
  return text;
}

}  // namespace nestrel
