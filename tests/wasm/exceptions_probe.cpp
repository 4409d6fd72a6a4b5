// Proves, in a real browser, that C++ exceptions thrown inside the library are caught in C++,
// and that embind works without eval under the pages' content security policy.
#include <emscripten/bind.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "model/numbers.h"

namespace {

std::string probe() {
  try {
    (void)nestrel::q(std::numeric_limits<double>::quiet_NaN());
    return "no exception";
  } catch (const std::range_error& e) {
    return std::string("caught: ") + e.what() + "; fmt(0.03125) = " + nestrel::fmt(0.03125);
  }
}

}  // namespace

EMSCRIPTEN_BINDINGS(probe) {
  emscripten::function("probe", &probe);
}
