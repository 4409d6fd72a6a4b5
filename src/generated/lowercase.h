// The Unicode default lower-case mapping of one code point.
#pragma once

namespace nestrel {

// Writes the lower-case form of cp (one to three code points) to out and returns the count.
int lowerCase(char32_t cp, char32_t out[3]);

}  // namespace nestrel
