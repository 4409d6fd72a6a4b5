// How deeply a value nests, measured without recursion and only as far as asked.
#pragma once

#include <cstddef>

#include "tolvex/value.h"

namespace tolvex {

// Guards the parser's own stack; vocabularies may set smaller limits of their own.
inline constexpr std::size_t MAX_DEPTH = 1024;

// A value holding no other value has depth 1; a container one more than its deepest value.
// Exact up to MAX_DEPTH; past it, some number greater than MAX_DEPTH.
std::size_t valueDepth(const TolvexValue& value);

// Whether the value's depth exceeds limit. Stops at the first value found deeper than the
// limit, so the cost follows the part of the value visited, not its size.
bool deeperThan(const TolvexValue& value, std::size_t limit);

}  // namespace tolvex
