// Wire shapes of a capture.
#include "core/capture.h"

#include "core/base64.h"
#include "core/png.h"

namespace nestrel {

Json toJson(const WindowFrame& frame) {
  return Json{{"x", frame.x}, {"y", frame.y}, {"width", frame.width}, {"height", frame.height}};
}

Json desktopAnswer(const FrozenCapture& capture) {
  // Stored rather than compressed: the answer is read at once and dropped, and compressing a 4K
  // desktop would cost ten times as long as the bytes take to cross.
  return Json{{"png", base64(encodePng(*capture.pixels, HELD_PICTURE))},
              {"width", capture.width},
              {"height", capture.height}};
}

}  // namespace nestrel
