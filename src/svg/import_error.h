// The SVG importer's one refusal: the file carries something the document cannot hold.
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

}  // namespace nestrel::svgimport
