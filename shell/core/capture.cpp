// Wire shapes of a capture.
#include "core/capture.h"

#include "core/base64.h"

namespace nestrel {

Json toJson(const WindowFrame& frame) {
  return Json{{"x", frame.x}, {"y", frame.y}, {"width", frame.width}, {"height", frame.height}};
}

Json desktopAnswer(const FrozenCapture& capture) {
  return Json{{"png", base64(*capture.png)}, {"width", capture.width}, {"height", capture.height}};
}

}  // namespace nestrel
