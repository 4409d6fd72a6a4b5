// Hexadecimal and strict base64 text to bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvex {

using Bytes = std::vector<std::uint8_t>;

// An even count of hexadecimal digits, either case; nothing otherwise.
std::optional<Bytes> decodeHex(std::string_view hex);

// The standard alphabet with padding, length a multiple of four, at most two trailing equals
// signs; nothing for anything else. Unused bits of the last character are ignored.
std::optional<Bytes> decodeBase64(std::string_view text);

}  // namespace tolvex
