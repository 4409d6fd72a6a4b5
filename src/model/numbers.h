// The one rounding onto the document's grid and the one text form of a number.
#pragma once

#include <string>

namespace nestrel {

// One ten-thousandth: the document's coordinate grid.
inline constexpr double QUANTUM = 1.0 / 10000.0;

// Rounds onto the grid, half away from zero; never returns negative zero.
// Throws std::range_error("not a finite number: ...") for NaN and the infinities.
double q(double x);

// The canonical text of a number: the exact value of the double rounded to four places,
// half away from zero, without trailing zeros. Throws like q.
std::string fmt(double n);

// fmt(q(x)).
std::string qs(double x);

// The whole number of quanta in a quantised number, and back again.
double scaled(double n);
double unscaled(double i);

// "NaN", "Infinity", "-Infinity", or the number's shortest round-trip text otherwise.
std::string numberText(double n);

}  // namespace nestrel
