// The one rounding onto the document's grid and the one text form of a number.
#pragma once

#include <cmath>
#include <string>

namespace nestrel {

// One ten-thousandth: the document's coordinate grid.
inline constexpr double QUANTUM = 1.0 / 10000.0;

// Throws std::range_error("not a finite number: ...") for n.
[[noreturn]] void notFinite(double n);

// Rounds onto the grid, half away from zero; never returns negative zero.
// Throws std::range_error("not a finite number: ...") for NaN and the infinities.
// Inline: it runs for every number of every file, and in the page a call to a function that
// may throw goes out through JavaScript's exception handling and back, at a cost many times
// the rounding's. Inlined, only the rare call that throws pays it.
inline double q(double x) {
  if (!std::isfinite(x)) notFinite(x);
  // From 2^52 up every double is a whole number, already on the grid; scaling such a number by
  // the grid could also overflow to an infinity that no finite input should give.
  if (std::fabs(x) >= 4503599627370496.0) return x;
  constexpr double STEPS = 10000.0;  // quanta in one unit
  const double rounded = std::round(std::fabs(x) * STEPS);
  const double result = std::copysign(rounded, x) / STEPS;
  return result == 0 ? 0.0 : result;
}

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
