/*
 * Turns typed text into positioned text runs and reads runs back into text. Going out, makeLabel
 * splits the content and gives each line its own baseline through makeText; coming back, labelText
 * works out line numbers from the baselines, so both directions must take their spacing from
 * lineStep. Nothing is kept between calls.
 */
#include "geometry/text.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "model/numbers.h"
#include "model/utf8.h"

namespace nestrel {

namespace {

// Beyond this many lines the spacing of a "label" is two unrelated runs far apart, and
// filling the gap with empty lines would only exhaust memory.
constexpr double MOST_LINES = 100000;

// Tests the quantised value, so a tiny positive size that rounds to zero is refused too.
double positiveSize(double size) {
  const double quantised = q(size);
  if (quantised <= 0) {
    throw std::invalid_argument("a text size that is not a positive number: " + numberText(size));
  }
  return quantised;
}

}  // namespace

std::vector<std::string> fontStack() {
  return {std::string(DEFAULTS.fontFamily)};
}

std::optional<Primitive> makeText(double x, double y, std::string_view content, double size) {
  const double quantisedSize = positiveSize(size);
  if (isBlank(content)) return std::nullopt;
  Primitive run;
  run.role = "text";
  run.x = q(x);
  run.y = q(y);
  run.content = std::string(content);
  run.font = fontStack();
  run.size = quantisedSize;
  return run;
}

double lineStep(double size) {
  return size * DEFAULTS.lineHeight;
}

std::vector<Primitive> makeLabel(double x, double y, std::string_view content, double size) {
  // Called only for its throw: when every line is blank, makeText never runs and a bad size would
  // pass unnoticed.
  positiveSize(size);
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = content.find('\n', start);
    lines.push_back(content.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  std::size_t first = 0;
  std::size_t last = lines.size();
  while (first < last && isBlank(lines[first])) ++first;
  while (last > first && isBlank(lines[last - 1])) --last;

  const double step = lineStep(size);
  std::vector<Primitive> runs;
  for (std::size_t i = first; i < last; ++i) {
    const double index = static_cast<double>(i - first);
    // Each baseline is computed afresh from y, so makeText's rounding does not build up down the
    // label.
    if (auto run = makeText(x, y + index * step, lines[i], size)) runs.push_back(std::move(*run));
  }
  return runs;
}

std::string labelText(std::span<const Primitive> runs, std::optional<double> size) {
  if (runs.empty()) return "";
  if (runs.size() == 1) return runs[0].content.value_or("");
  double step = lineStep(size ? *size : runs[0].size.value_or(0));
  if (step == 0) step = 1;

  // The runs may come in any order, so the topmost baseline must be known before any line is
  // numbered.
  double top = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (!runs[i].y) throw std::invalid_argument("a text run without a baseline");
    top = i == 0 ? *runs[i].y : std::min(top, *runs[i].y);
  }
  std::vector<std::string> lines;
  for (const Primitive& run : runs) {
    const double ratio = (*run.y - top) / step;
    // Never negative, since top is the smallest baseline, so rounding half away from zero
    // is rounding half up.
    const double line = std::round(ratio);
    // Written as a negation so that NaN, which fails every comparison, also throws before the cast
    // to an integer.
    if (!(line <= MOST_LINES)) {
      throw std::length_error("a label whose lines lie too far apart to edit");
    }
    const auto at = static_cast<std::size_t>(line);
    if (lines.size() <= at) lines.resize(at + 1);
    lines[at] = run.content.value_or("");
  }
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

Style textStyle(std::string colour) {
  return Style{FillSet{std::move(colour)}, std::nullopt};
}

bool isBlank(std::string_view text) {
  // nextCodePoint moves `at` forward; empty text skips the loop and counts as blank.
  for (std::size_t at = 0; at < text.size();) {
    if (!isWhiteSpace(nextCodePoint(text, at))) return false;
  }
  return true;
}

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  // A code point above 0xFFFF takes a surrogate pair in UTF-16, hence two units.
  for (std::size_t at = 0; at < text.size();) units += nextCodePoint(text, at) > 0xFFFF ? 2 : 1;
  return units;
}

}  // namespace nestrel
