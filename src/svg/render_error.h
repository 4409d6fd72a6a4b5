// The renderer's own failure: a primitive or a path opcode it does not know. It refuses to draw
// rather than skip, since a picture missing one mark looks like the artwork and is not.
#pragma once

#include <stdexcept>

namespace nestrel {

class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace nestrel
