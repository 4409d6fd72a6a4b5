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
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : body) {
    int v = lookup(BASE64, c);
    if (v == kInvalid) return std::nullopt;  // also an equals sign before the end
    acc = (acc << 6 | static_cast<std::uint32_t>(v)) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(acc >> bits));
    }
  }
  return out;
}

}  // namespace tolvex
