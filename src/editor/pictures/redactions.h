// The redactions under way: each rewrites the picture the one before it left, so they run one at
// a time, in the order they were asked for.
#pragma once

#include <deque>
#include <string>
#include <vector>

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

// A block of one flat colour that the picture shows once a redaction lands, in document units.
struct PatchBlock {
  Box box;
  std::string colour;  // "#rrggbb"
  double opacity = 1;
  bool operator==(const PatchBlock&) const = default;
};

struct Redactions {
  std::deque<RedactRequest> waiting;
  bool busy = false;  // the port is rewriting the front request's picture
  ImageSource held;   // the picture the port was last asked to keep decoded
  // The front request's rewritten pixels, drawn over the picture from the moment they are known
  // until the picture encoded again lands: encoding and decoding a whole screenshot takes far
  // longer than a release may take to show.
  std::vector<PatchBlock> patch;
  // Commands that write the document out (save, export, copy), asked for while a redaction was
  // under way: they run once the last one has landed, and are dropped when one fails, so that
  // nothing leaves with the pixels somebody asked to hide.
  std::vector<std::string> after;
};

}  // namespace nestrel
