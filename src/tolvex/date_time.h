// The date and time-of-day patterns the lexer tries before reading a number.
#pragma once

#include <cstddef>
#include <string_view>

namespace tolvex {

// Length of the longest date match at the start of the window, 0 for none:
// YYYY-MM[-DD[(T| )hh:mm[:ss[.f+]][Z|(+|-)hh:mm]]]. No ranges are checked.
std::size_t matchDate(std::string_view window);

// Length of the time match at the start of the window, 0 for none: hh:mm[:ss[.f+]].
std::size_t matchTime(std::string_view window);

}  // namespace tolvex
