// Number scanning. Path data is most of an SVG's bytes, so the common number (at most nineteen
// significant digits and a small exponent) is converted with one exact multiplication or
// division instead of a trip through strtod.
#include "svg/import_text.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/utf8.h"

#if defined(__GLIBC__)
#include <locale.h>
#endif

namespace nestrel::svgimport {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// 10^0 to 10^22: each exactly representable, so m × 10^k and m ÷ 10^k round once, correctly.
constexpr std::array<double, 23> POWERS_OF_TEN{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The slow path, immune to a host that set a locale with a decimal comma (glibc honours it;
// musl, under Emscripten, never does).
double parseDecimal(std::string_view text) {
  const std::string copy(text);
#if defined(__GLIBC__)
  static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  return strtod_l(copy.c_str(), nullptr, c);
#else
  return std::strtod(copy.c_str(), nullptr);
#endif
}

}  // namespace

std::optional<ScannedNumber> scanNumber(std::string_view s, std::size_t start) noexcept {
  const std::size_t n = s.size();
  std::size_t p = start;
  bool negative = false;
  if (p < n && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';

  std::uint64_t mantissa = 0;
  int significant = 0;   // digits gathered into the mantissa, leading zeros not counted
  bool inexact = false;  // a non-zero digit did not fit in the mantissa
  long scale = 0;        // power of ten the mantissa is to be multiplied by
  auto digit = [&](char c, bool fraction) {
    const int d = c - '0';
    if (significant < 19) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(d);
      if (mantissa != 0) ++significant;
      if (fraction) --scale;
    } else {
      if (d != 0) inexact = true;
      if (!fraction) ++scale;
    }
  };

  const std::size_t whole = p;
  while (p < n && isDigit(s[p])) digit(s[p++], false);
  const bool haveWhole = p > whole;
  bool haveFraction = false;
  if (p < n && s[p] == '.') {
    std::size_t f = p + 1;
    while (f < n && isDigit(s[f])) ++f;
    if (f > p + 1) {
      for (std::size_t i = p + 1; i < f; ++i) digit(s[i], true);
      haveFraction = true;
      p = f;
    } else if (haveWhole) {
      ++p;  // "5." is a number; "." alone is not
    }
  }
  if (!haveWhole && !haveFraction) return std::nullopt;

  if (p < n && (s[p] == 'e' || s[p] == 'E')) {
    std::size_t e = p + 1;
    bool exponentNegative = false;
    if (e < n && (s[e] == '+' || s[e] == '-')) exponentNegative = s[e++] == '-';
    const std::size_t digits = e;
    long exponent = 0;
    while (e < n && isDigit(s[e])) {
      if (exponent < 100000) exponent = exponent * 10 + (s[e] - '0');
      ++e;
    }
    if (e > digits) {  // an exponent only counts when its digits are there
      scale += exponentNegative ? -exponent : exponent;
      p = e;
    }
  }

  double value;
  if (mantissa == 0 && !inexact) {
    value = 0;
  } else if (!inexact && mantissa <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
    const double m = static_cast<double>(mantissa);
    value = scale >= 0 ? m * POWERS_OF_TEN[static_cast<std::size_t>(scale)]
                       : m / POWERS_OF_TEN[static_cast<std::size_t>(-scale)];
  } else {
    value = parseDecimal(s.substr(whole, p - whole));
  }
  return ScannedNumber{negative ? -value : value, p};
}

std::string_view trim(std::string_view text) noexcept {
  // Only the ends are decoded: trimming is asked of every attribute, path data included.
  std::size_t first = skipWhiteSpace(text, 0);
  std::size_t last = text.size();
  while (last > first) {
    std::size_t start = last - 1;
    while (start > first && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t at = start;
    if (!isWhiteSpace(nextCodePoint(text, at)) || at != last) break;
    last = start;
  }
  return text.substr(first, last - first);
}

std::size_t skipWhiteSpace(std::string_view s, std::size_t at) {
  while (at < s.size()) {
    std::size_t next = at;
    if (!isWhiteSpace(nextCodePoint(s, next))) break;
    at = next;
  }
  return at;
}

std::vector<double> nums(std::optional<std::string_view> text) {
  std::vector<double> out;
  if (!text) return out;
  const std::string_view s = *text;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (isDigit(c) || c == '.' || c == '+' || c == '-') {
      if (const auto found = scanNumber(s, i)) {
        out.push_back(found->value);
        i = found->end;
        continue;
      }
    }
    ++i;
  }
  return out;
}

double num(std::optional<std::string_view> text, double fallback) {
  if (!text) return fallback;
  const std::string_view s = *text;
  const auto found = scanNumber(s, skipWhiteSpace(s, 0));
  return found && std::isfinite(found->value) ? found->value : fallback;
}

}  // namespace nestrel::svgimport
