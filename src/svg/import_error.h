// The SVG importer's one refusal, and the failure of a number too large to draw.
#pragma once

#include <stdexcept>
#include <string>

namespace nestrel::svgimport {

// Its message is a noun phrase that reads after "because it carries ": callers say a refused
// file is embedded as a picture, and why.
class Unconvertible : public std::runtime_error {
 public:
  explicit Unconvertible(const std::string& message) : std::runtime_error(message) {}
};

// A number that leaves the doubles on its way to the grid (1e308 under a scale, 1e400 written
// out), named by the attribute and the text it came from. Not a refusal: the range error of `q`
// with the file's own words in place of "Infinity".
class NumberOverflow : public std::range_error {
 public:
  using std::range_error::range_error;
};

}  // namespace nestrel::svgimport
