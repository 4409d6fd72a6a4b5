// Strict decoders: one byte string has one written form, so nothing lenient is accepted.
#include "tolvex/byte_text.h"

#include <array>

namespace tolvex {

namespace {

constexpr int kInvalid = -1;

constexpr std::array<int, 256> hexTable() {
  std::array<int, 256> t{};
  t.fill(kInvalid);
  for (int c = '0'; c <= '9'; ++c) t[c] = c - '0';
  for (int c = 'a'; c <= 'f'; ++c) t[c] = c - 'a' + 10;
  for (int c = 'A'; c <= 'F'; ++c) t[c] = c - 'A' + 10;
  return t;
}

constexpr std::array<int, 256> base64Table() {
  std::array<int, 256> t{};
  t.fill(kInvalid);
  constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
  return t;
}

constexpr std::array<int, 256> HEX = hexTable();
constexpr std::array<int, 256> BASE64 = base64Table();

int lookup(const std::array<int, 256>& table, char c) {
  return table[static_cast<unsigned char>(c)];
}

}  // namespace

std::optional<Bytes> decodeHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  Bytes out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = lookup(HEX, hex[i]);
    int lo = lookup(HEX, hex[i + 1]);
    if (hi == kInvalid || lo == kInvalid) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
  }
  return out;
}

std::optional<Bytes> decodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  while (padding < text.size() && padding < 3 && text[text.size() - 1 - padding] == '=') {
    ++padding;
  }
  if (padding > 2) return std::nullopt;
  std::string_view body = text.substr(0, text.size() - padding);
  // Four letters make three bytes, written in place: a screenshot is megabytes of them, and the
  // page decodes one on the way to its first paint.
  Bytes out(body.size() * 3 / 4);
  std::uint8_t* to = out.data();
  const auto at = [&](std::size_t k) { return lookup(BASE64, body[k]); };
  std::size_t i = 0;
  for (; i + 4 <= body.size(); i += 4) {
    const int a = at(i), b = at(i + 1), c = at(i + 2), d = at(i + 3);
    if ((a | b | c | d) < 0) return std::nullopt;  // also an equals sign before the end
    const std::uint32_t n = static_cast<std::uint32_t>(a << 18 | b << 12 | c << 6 | d);
    *to++ = static_cast<std::uint8_t>(n >> 16);
    *to++ = static_cast<std::uint8_t>(n >> 8);
    *to++ = static_cast<std::uint8_t>(n);
  }
  // Two or three letters before the padding make one or two bytes; their spare low bits are
  // not looked at.
  if (const std::size_t rest = body.size() - i; rest > 0) {
    const int a = at(i), b = at(i + 1), c = rest == 3 ? at(i + 2) : 0;
    if ((a | b | c) < 0) return std::nullopt;
    const std::uint32_t n = static_cast<std::uint32_t>(a << 18 | b << 12 | c << 6);
    *to++ = static_cast<std::uint8_t>(n >> 16);
    if (rest == 3) *to++ = static_cast<std::uint8_t>(n >> 8);
  }
  return out;
}

}  // namespace tolvex
