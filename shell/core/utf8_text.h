// Checking and repairing UTF-8 for text that crosses to the page.
#pragma once

#include <string>
#include <string_view>

namespace nestrel {

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no truncated sequence.
bool isValidUtf8(std::string_view bytes);

// The bytes as UTF-8 text, each maximal ill-formed subsequence replaced by one U+FFFD. File
// names on Linux are bytes, and the page can only be handed text.
std::string lossyUtf8(std::string_view bytes);

}  // namespace nestrel
