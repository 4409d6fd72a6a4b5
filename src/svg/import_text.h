// The importer's lowest readers: white space, and numbers out of attribute and property text.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "model/utf8.h"

namespace nestrel::svgimport {

// The text without white space at either end. This and scanNumber run for every attribute and
// number a file holds, and say they never throw so that the page calls them directly rather than
// through its exception handling (see q).
std::string_view trim(std::string_view text) noexcept;

// The end of the white space that starts at text[at].
std::size_t skipWhiteSpace(std::string_view text, std::size_t at);

// Every number in the text, left to right, each the nearest double to the decimal written:
// an optional sign, then digits with an optional point and digits, or a point and digits,
// then an optional exponent. Whatever lies between numbers is skipped, so "1-2" is 1 and -2,
// "1.5.5" is 1.5 and 0.5 and "2px" is 2. Nothing gives nothing.
std::vector<double> nums(std::optional<std::string_view> text);

// A number that starts exactly at text[at], and where it ends; nothing when none starts there.
struct ScannedNumber {
  double value;
  std::size_t end;
};
std::optional<ScannedNumber> scanNumber(std::string_view text, std::size_t at) noexcept;

// The number that starts the text after leading white space ("12px" is 12, "50%" is 50), or the
// fallback when there is none or it is not finite.
double num(std::optional<std::string_view> text, double fallback = 0);

}  // namespace nestrel::svgimport
