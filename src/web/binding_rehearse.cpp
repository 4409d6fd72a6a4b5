// The rehearsal of opening, for the page to run while it is idle after the start: the first open
// a person makes then runs code the engine has compiled and optimised already.
#include <emscripten/bind.h>

#include <exception>

#include "editor/host/rehearse.h"

namespace nestrel {
namespace {

// A rehearsal that fails costs only the time it would have saved: nothing is said about it.
void rehearse() {
  try {
    rehearseOpening();
  } catch (const std::exception&) {
  }
}

void rehearsePictureAlone() {
  try {
    rehearsePicture();
  } catch (const std::exception&) {
  }
}

}  // namespace
}  // namespace nestrel

EMSCRIPTEN_BINDINGS(nestrel_rehearse) {
  emscripten::function("rehearseOpening", &nestrel::rehearse);
  emscripten::function("rehearsePicture", &nestrel::rehearsePictureAlone);
}
