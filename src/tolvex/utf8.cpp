// Strict UTF-8 decoding after RFC 3629's table of well-formed byte sequences.
#include "tolvex/utf8.h"

namespace tolvex {

// Converts between UTF-8 bytes and code points. Decoding picks the length and the second byte's
// range from the first byte, then folds in six bits per continuation byte; E2 82 AC gives 2, 0x82,
// then 0x20AC. Ill-formed input yields length 0, so a caller must test it before advancing. pos
// must lie inside text, since the first byte is read without a check.
DecodedCodePoint decodeUtf8(std::string_view text, std::size_t pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  std::size_t left = text.size() - pos;
  unsigned char b0 = byte(0);
  if (b0 < 0x80) return {b0, 1};
  std::size_t length;
  char32_t value;
  // The allowed range of the second byte is what rules out overlong forms, surrogates and
  // values past U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 are left out because they could only start overlong forms of values below 0x80.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    value = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    value = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return {};
  }
  // Must precede the loop, which reads length - 1 further bytes.
  if (left < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    unsigned char b = byte(i);
    if (i == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return {};
    value = (value << 6) | (b & 0x3F);
  }
  return {value, length};
}

// The inverse of decodeUtf8 for Unicode scalar values: 0x20AC becomes E2 82 AC. The value is not
// validated, so the caller must pass neither a surrogate nor anything past U+10FFFF.
void appendUtf8(std::string& out, char32_t c) {
  auto put = [&](unsigned v) { out.push_back(static_cast<char>(v)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

std::size_t countCodePoints(std::string_view text) {
  std::size_t n = 0;
  // Adds 1 for each byte not of the form 10xxxxxx.
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace tolvex
