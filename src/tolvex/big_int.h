// Unbounded integers for the notation's integers, decimal parts and array extents.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>
#include <string_view>

namespace tolvex {

using BigInt = boost::multiprecision::cpp_int;

// Reads a run of ASCII digits (no sign) as an unbounded integer; an empty run is zero.
BigInt bigIntFromDigits(std::string_view digits);

}  // namespace tolvex
