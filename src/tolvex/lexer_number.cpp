// The lexer's numeric tokens: dates, times of day, integers, exact decimals and floats.
#include <algorithm>
#include <utility>

#include "tolvex/char_class.h"
#include "tolvex/date_time.h"
#include "tolvex/error.h"
#include "tolvex/lexer.h"
#include "tolvex/nearest_double.h"

namespace tolvex {

namespace {

// The date pattern is tried on this many code points first, and on twice as many only while
// the match fills the whole window and text remains; a time of day never needs more than 16.
constexpr std::size_t kDateWindow = 64;
constexpr std::size_t kTimeWindow = 16;

BigInt signedInteger(bool negative, std::string_view digits) {
  BigInt v = bigIntFromDigits(digits);
  if (negative) v = -v;  // -0 stays 0: the integers have no negative zero
  return v;
}

}  // namespace

bool Lexer::readDateOrTime() {
  // Both patterns are ASCII, so a window of n code points that the match can fill is n bytes.
  std::size_t remaining = src_.size() - pos_;
  // Every date has a hyphen after four digits and every time a colon after two; most numbers
  // have neither, and need not try the patterns.
  auto at = [&](std::size_t i) { return i < remaining ? src_[pos_ + i] : '\0'; };
  if (at(4) != '-' && at(2) != ':') return false;
  std::size_t window = kDateWindow;
  std::size_t length = matchDate(src_.substr(pos_, std::min(window, remaining)));
  while (length == window && window < remaining) {
    window *= 2;
    length = matchDate(src_.substr(pos_, std::min(window, remaining)));
  }
  if (length == 0 || isWordAt(pos_ + length)) {
    length = matchTime(src_.substr(pos_, std::min(kTimeWindow, remaining)));
    std::size_t after = pos_ + length;
    if (length == 0 || isWordAt(after) || (after < src_.size() && src_[after] == ':')) {
      return false;
    }
  }
  std::string_view text = src_.substr(pos_, length);
  advance(pos_ + length, length);
  make(TokenType::Timestamp, text);
  return true;
}

void Lexer::readNumber() {
  std::size_t p = pos_;
  auto digitRun = [&] {
    std::size_t from = p;
    while (p < src_.size() && isDigit(static_cast<unsigned char>(src_[p]))) ++p;
    return src_.substr(from, p - from);
  };
  auto at = [&](std::size_t i) { return i < src_.size() ? src_[i] : '\0'; };

  bool negative = at(p) == '-';
  if (negative) ++p;
  std::string_view whole = digitRun();
  std::string_view fraction;
  bool decimal = false;
  if (at(p) == '.' && isDigit(static_cast<unsigned char>(at(p + 1)))) {
    ++p;
    fraction = digitRun();
    decimal = true;
  }
  bool expNegative = false;
  bool expSign = false;
  std::string_view expDigits;
  if (at(p) == 'e' || at(p) == 'E') {
    ++p;
    decimal = true;
    if (at(p) == '+' || at(p) == '-') {
      expSign = true;
      expNegative = at(p) == '-';
      ++p;
    }
    expDigits = digitRun();
  }
  bool isFloat = at(p) == 'f';
  if (isFloat) ++p;

  std::size_t run;
  std::size_t wordStop = wordEnd(p, run);
  // A sign after the exponent marker promises digits; without them the text is not a number.
  if (run > 0 || (expSign && expDigits.empty())) {
    fail("\"" + std::string(src_.substr(pos_, wordStop - pos_)) +
         "\" is not a valid number or word");
  }
  if (whole.size() + fraction.size() + expDigits.size() > MAX_NUMBER_DIGITS) {
    fail("number has more than " + std::to_string(MAX_NUMBER_DIGITS) + " digits");
  }
  std::string_view text = src_.substr(pos_, p - pos_);
  advance(p, p - pos_);

  // Up to 18 digits always fit 64 bits; longer runs (or long runs of leading zeros) take the
  // unbounded path.
  constexpr std::size_t kSmallDigits = 18;
  auto small = [](std::string_view digits) {
    std::int64_t v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    return v;
  };
  if (!decimal && !isFloat) {
    if (whole.size() <= kSmallDigits)
      return make(TokenType::Int, text, negative ? -small(whole) : small(whole));
    return make(TokenType::Int, text, signedInteger(negative, whole));
  }
  auto fractionCount = static_cast<std::int64_t>(fraction.size());
  if (isFloat) {
    std::int64_t exponent = 0;
    for (char c : expDigits)
      exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1LL << 40);
    if (expNegative) exponent = -exponent;
    std::string digits;
    digits.reserve(whole.size() + fraction.size());
    digits.append(whole).append(fraction);
    return make(TokenType::Float, text, nearestDouble(negative, digits, exponent - fractionCount));
  }
  if (whole.size() + fraction.size() <= kSmallDigits && expDigits.size() <= kSmallDigits - 3) {
    std::int64_t mantissa = small(whole);
    for (char c : fraction) mantissa = mantissa * 10 + (c - '0');
    std::int64_t exponent = expNegative ? -small(expDigits) : small(expDigits);
    return make(TokenType::Decimal, text,
                SmallDecimal{negative ? -mantissa : mantissa, exponent - fractionCount});
  }
  std::string digits;
  digits.reserve(whole.size() + fraction.size());
  digits.append(whole).append(fraction);
  DecimalParts parts{signedInteger(negative, digits), signedInteger(expNegative, expDigits)};
  parts.exponent -= fraction.size();
  return make(TokenType::Decimal, text, std::move(parts));
}

}  // namespace tolvex
