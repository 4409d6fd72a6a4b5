// SHA-256 (FIPS 180-4), for the digest that records which file a converted document came from.
#pragma once

#include <string>
#include <string_view>

namespace nestrel {

// The lowercase hexadecimal SHA-256 of the bytes of the text (UTF-8 as held), 64 characters.
std::string sha256Hex(std::string_view text);

}  // namespace nestrel
