// The redactions under way: each rewrites the picture the one before it left, so they run one at
// a time, in the order they were asked for.
#pragma once

#include <deque>
#include <string>

#include "geometry/transforms.h"
#include "model/document.h"

namespace nestrel {

struct RedactRequest {
  Box box;  // document units, quantised
  bool solid = false;
  std::string colour;  // a solid redaction's colour
  // The backdrop's picture the rectangle was chosen over. A redaction ahead in the queue that
  // lands moves it on to the picture that one made; anything else that replaces the picture
  // makes the request stale.
  ImageSource over;
};

struct Redactions {
  std::deque<RedactRequest> waiting;
  bool busy = false;  // the port is rewriting the front request's picture
  ImageSource held;   // the picture the port was last asked to keep decoded
};

}  // namespace nestrel
