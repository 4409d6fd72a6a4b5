// Transform lists. The scan matches what the pattern (\w+)\s*\(([^)]*)\) finds left to right.
#include "svg/import_transform.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/transforms.h"
#include "svg/import_error.h"
#include "svg/import_text.h"

namespace nestrel::svgimport {

namespace {

bool isWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

double radians(double degrees) {
  return degrees * std::numbers::pi / 180;
}

// A default stands in for an argument that was not written; numbers beyond those a function reads
// are ignored, except by matrix(), which insists on exactly six.
double argument(const std::vector<double>& args, std::size_t i, double fallback) {
  return i < args.size() ? args[i] : fallback;
}

Matrix functionMatrix(std::string_view name, const std::vector<double>& args) {
  if (name == "matrix") {
    if (args.size() != 6) throw Unconvertible("a matrix() with the wrong number of arguments");
    return Matrix{args[0], args[1], args[2], args[3], args[4], args[5]};
  }
  if (name == "translate") {
    return Matrix{1, 0, 0, 1, argument(args, 0, 0), argument(args, 1, 0)};
  }
  if (name == "scale") {
    const double sx = argument(args, 0, 1);
    // A lone factor scales both axes: "scale(2)" gives 2 and 2, "scale(2 3)" gives 2 and 3.
    return Matrix{sx, 0, 0, argument(args, 1, sx), 0, 0};
  }
  if (name == "rotate") {
    const double r = radians(argument(args, 0, 0));
    const Matrix turn{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
    if (args.size() < 3) return turn;
    const double cx = args[1], cy = args[2];
    // The innermost matrix acts first: the centre goes to the origin, the turn happens there, and
    // the centre goes back. With "rotate(90 10 0)", (11, 0) becomes (1, 0), then (0, 1), then (10,
    // 1).
    return composeMatrix(composeMatrix(Matrix{1, 0, 0, 1, cx, cy}, turn),
                         Matrix{1, 0, 0, 1, -cx, -cy});
  }
  if (name == "skewX") return Matrix{1, 0, std::tan(radians(argument(args, 0, 0))), 1, 0, 0};
  if (name == "skewY") return Matrix{1, std::tan(radians(argument(args, 0, 0))), 0, 1, 0, 0};
  throw Unconvertible("a transform function this converter does not know: " + std::string(name) +
                      "()");
}

}  // namespace

Matrix parseTransform(std::string_view text) {
  Matrix running = IDENTITY;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!isWordCharacter(text[i])) {
      ++i;
      continue;
    }
    // A match that fails for the start of a word fails for every later start in it as well,
    // since the word ends at the same place.
    std::size_t end = i;
    while (end < text.size() && isWordCharacter(text[end])) ++end;
    const std::size_t open = skipWhiteSpace(text, end);
    // Skipping white space first lets "scale (2)" match. A word with no bracket after it is passed
    // over whole.
    if (open >= text.size() || text[open] != '(') {
      i = end;
      continue;
    }
    const std::size_t close = text.find(')', open + 1);
    // With no closing bracket left, no later function can match either, so the functions already
    // composed stand as the result.
    if (close == std::string_view::npos) break;
    // nums skips whatever is not a number, so commas and units drop out: "rotate(45deg)" turns by
    // 45.
    const std::vector<double> args = nums(text.substr(open + 1, close - open - 1));
    running = composeMatrix(running, functionMatrix(text.substr(i, end - i), args));
    i = close + 1;
  }
  return running;
}

// The sign of a and d is not tested, so a mirror such as "scale(-1 1)" passes. A NaN in b or c
// fails the comparison and gives false.
bool isAxisAligned(const Matrix& m) {
  return std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9;
}

bool isTranslation(const Matrix& m) {
  return isAxisAligned(m) && std::abs(m.a - 1) < 1e-9 && std::abs(m.d - 1) < 1e-9;
}

}  // namespace nestrel::svgimport
