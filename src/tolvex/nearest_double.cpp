// Decimal to binary64 with exact integer arithmetic, so rounding never depends on a libc.
#include "tolvex/nearest_double.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace tolvex {

namespace {

using boost::multiprecision::bit_test;
using boost::multiprecision::lsb;
using boost::multiprecision::msb;

// A double has 53 significant bits and its smallest step is 2^-1074.
constexpr std::int64_t kPrecision = 53;
constexpr std::int64_t kLowestBit = -1074;

// Halfway points between doubles have at most 767 significant digits, so a run longer than
// this can be cut, as long as a trailing non-zero digit keeps the cut-off part visible.
constexpr std::size_t kKeptDigits = 800;

// Rounds q × 2^exp2 (plus a positive amount below one unit of q when sticky) to a double.
double roundScaled(const BigInt& q, std::int64_t exp2, bool sticky) {
  if (q == 0) return 0.0;
  std::int64_t bits = static_cast<std::int64_t>(msb(q)) + 1;
  std::int64_t keep = std::min(kPrecision, bits + exp2 - kLowestBit);
  std::int64_t shift = bits - keep;
  if (shift <= 0) return std::ldexp(static_cast<double>(q.convert_to<std::uint64_t>()), exp2);
  bool roundBit = shift - 1 < bits && bit_test(q, static_cast<unsigned>(shift - 1));
  bool below = sticky || static_cast<std::int64_t>(lsb(q)) < shift - 1;
  std::uint64_t m =
      shift < bits ? BigInt(q >> static_cast<unsigned>(shift)).convert_to<std::uint64_t>() : 0;
  if (roundBit && (below || (m & 1))) ++m;
  std::int64_t scale = std::clamp<std::int64_t>(exp2 + shift, -100000, 100000);
  return std::ldexp(static_cast<double>(m), static_cast<int>(scale));
}

BigInt pow10(std::int64_t n) {
  return boost::multiprecision::pow(BigInt(10), static_cast<unsigned>(n));
}

double signed_(bool negative, double v) {
  return negative ? -v : v;
}

}  // namespace

double nearestDouble(bool negative, std::string_view digits, std::int64_t exponent) {
  // Keep the exponent far from overflow; past these bounds the answer is 0 or infinity anyway.
  constexpr std::int64_t kExponentBound = std::int64_t{1} << 40;
  exponent = std::clamp(exponent, -kExponentBound, kExponentBound);
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return signed_(negative, 0.0);
  digits.remove_prefix(first);
  std::size_t last = digits.find_last_not_of('0');
  exponent += static_cast<std::int64_t>(digits.size() - 1 - last);
  digits = digits.substr(0, last + 1);
  auto count = static_cast<std::int64_t>(digits.size());
  // 10^309 exceeds every double; below 10^-324 lies less than half the smallest one.
  if (count + exponent > 310) return signed_(negative, std::numeric_limits<double>::infinity());
  if (count + exponent < -324) return signed_(negative, 0.0);

  // Both operands exact, one IEEE operation: the result is correctly rounded (Clinger).
  static constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (count <= 15 && exponent >= -22 && exponent <= 22) {
    std::uint64_t m = 0;
    for (char c : digits) m = m * 10 + static_cast<std::uint64_t>(c - '0');
    double v = static_cast<double>(m);
    v = exponent < 0 ? v / kExactPowers[-exponent] : v * kExactPowers[exponent];
    return signed_(negative, v);
  }

  std::string kept(digits.substr(0, std::min(digits.size(), kKeptDigits)));
  if (kept.size() < digits.size()) {
    // Every dropped digit after the last kept one is known to include a non-zero digit (the
    // run was trimmed of trailing zeros), so one more 1 stands for them.
    exponent += count - static_cast<std::int64_t>(kept.size()) - 1;
    kept.push_back('1');
  }
  BigInt d = bigIntFromDigits(kept);
  if (exponent >= 0) return signed_(negative, roundScaled(d * pow10(exponent), 0, false));
  BigInt divisor = pow10(-exponent);
  // Scale the dividend so the quotient carries at least 64 significant bits.
  std::int64_t shift = std::max<std::int64_t>(
      0, 64 + static_cast<std::int64_t>(msb(divisor)) - static_cast<std::int64_t>(msb(d)));
  BigInt scaled = d << static_cast<unsigned>(shift);
  BigInt quotient = scaled / divisor;
  bool sticky = quotient * divisor != scaled;
  return signed_(negative, roundScaled(quotient, -shift, sticky));
}

std::optional<double> nearestDoubleOfText(std::string_view text) {
  std::size_t i = 0;
  auto digitRun = [&] {
    std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return text.substr(start, i - start);
  };
  bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  std::string_view whole = digitRun();
  if (whole.empty()) return std::nullopt;
  std::string_view fraction;
  if (i < text.size() && text[i] == '.') {
    ++i;
    fraction = digitRun();
    if (fraction.empty()) return std::nullopt;
  }
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    std::string_view expDigits = digitRun();
    if (expDigits.empty()) return std::nullopt;
    for (char c : expDigits) {
      exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), std::int64_t{1} << 40);
    }
    if (expNegative) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;
  exponent -= static_cast<std::int64_t>(fraction.size());
  if (fraction.empty()) return nearestDouble(negative, whole, exponent);
  std::string digits;
  digits.reserve(whole.size() + fraction.size());
  digits.append(whole).append(fraction);
  return nearestDouble(negative, digits, exponent);
}

double decimalToDouble(const BigInt& mantissa, const BigInt& exponent) {
  if (mantissa == 0) return 0.0;
  constexpr std::int64_t kBound = std::int64_t{1} << 40;
  std::int64_t e = exponent > kBound    ? kBound
                   : exponent < -kBound ? -kBound
                                        : exponent.convert_to<std::int64_t>();
  std::string digits = BigInt(boost::multiprecision::abs(mantissa)).str();
  return nearestDouble(mantissa < 0, digits, e);
}

double integerToDouble(const BigInt& value) {
  if (value == 0) return 0.0;
  BigInt magnitude = boost::multiprecision::abs(value);
  // 2^1024 and beyond round to infinity; keep ldexp's argument small.
  double v = msb(magnitude) >= 1100 ? std::numeric_limits<double>::infinity()
                                    : roundScaled(magnitude, 0, false);
  return value < 0 ? -v : v;
}

}  // namespace tolvex
