// Quantising and printing numbers, bit-identical under glibc and musl: only exact integer
// arithmetic and single IEEE operations decide a digit.
#include "model/numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace nestrel {

namespace {

constexpr double SCALE = 10000.0;

__extension__ typedef unsigned __int128 Wide;

// Shortest decimal digits that read back as n, with the exponent of the first digit.
// printf and strtod are both correctly rounded in glibc and musl, so the search for the
// shortest precision lands on the same digits in both builds.
void shortestDigits(double n, std::string& digits, int& exponent) {
  char buffer[40];
  for (int precision = 0; precision < 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision, n);
    if (std::strtod(buffer, nullptr) == n) break;
  }
  // buffer looks like "-d.ddde+XX"
  const char* p = buffer;
  if (*p == '-') ++p;
  digits.clear();
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits.push_back(*p);
  }
  exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

std::string shortestText(double n) {
  std::string digits;
  int exponent = 0;
  shortestDigits(n, digits, exponent);
  std::string out = n < 0 ? "-" : "";
  if (exponent >= 21 || exponent < -6) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(exponent));
  } else if (exponent >= 0) {
    if (static_cast<int>(digits.size()) <= exponent + 1) {
      out += digits + std::string(exponent + 1 - digits.size(), '0');
    } else {
      out += digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    }
  } else {
    out += "0." + std::string(-exponent - 1, '0') + digits;
  }
  return out;
}

// The count of ten-thousandths nearest to the exact value of |n|, ties upward.
// |n| = m * 2^-k exactly; m * 10000 needs at most 67 bits.
std::uint64_t tenThousandths(double n) {
  std::uint64_t bits;
  std::memcpy(&bits, &n, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int k;
  if (biased == 0) {
    k = 1074;
  } else {
    m |= std::uint64_t{1} << 52;
    k = 1075 - biased;
  }
  // Only non-integers reach here, so k > 0; beyond 67 the value is below half a quantum.
  if (k >= 68) return 0;
  const Wide product = static_cast<Wide>(m) * 10000u;
  const Wide half = static_cast<Wide>(1) << (k - 1);
  return static_cast<std::uint64_t>((product + half) >> k);
}

}  // namespace

std::string numberText(double n) {
  if (std::isnan(n)) return "NaN";
  if (std::isinf(n)) return n < 0 ? "-Infinity" : "Infinity";
  if (n == 0) return "0";
  return shortestText(n);
}

void notFinite(double n) {
  throw std::range_error("not a finite number: " + numberText(n));
}

std::string fmt(double n) {
  if (!std::isfinite(n)) notFinite(n);
  if (n == 0) return "0";
  const double magnitude = std::fabs(n);
  if (magnitude == std::floor(magnitude)) {
    if (magnitude < 9007199254740992.0) {  // 2^53: the integer itself is exact
      return std::to_string(static_cast<std::int64_t>(n));
    }
    return shortestText(n);
  }
  const std::uint64_t count = tenThousandths(magnitude);
  if (count == 0) return "0";
  std::string out = n < 0 ? "-" : "";
  out += std::to_string(count / 10000);
  if (const unsigned fraction = count % 10000; fraction != 0) {
    // Written digit by digit: every number of a document passes through here, and a formatted
    // print costs more than the rest of this function.
    const char decimals[5] = {
        '.', static_cast<char>('0' + fraction / 1000), static_cast<char>('0' + fraction / 100 % 10),
        static_cast<char>('0' + fraction / 10 % 10), static_cast<char>('0' + fraction % 10)};
    std::size_t length = sizeof decimals;
    while (decimals[length - 1] == '0') --length;
    out.append(decimals, length);
  }
  return out;
}

std::string qs(double x) {
  return fmt(q(x));
}

double scaled(double n) {
  const double count = std::round(std::fabs(n) * SCALE);
  return count == 0 ? 0.0 : std::copysign(count, n);
}

double unscaled(double i) {
  const double value = i / SCALE;
  return value == 0 ? 0.0 : value;
}

}  // namespace nestrel
