// The clipboard's PNG encoder: a chosen region is there within a frame or two.
#pragma once

#include <string>

#include "core/image.h"

namespace nestrel {

// An 8-bit RGBA PNG file of the picture, written on every core, in a third of the processor time
// encodePng's fastest setting takes, for a file of about the same size. Fails as encodePng does:
// with a CommandFailure for a picture with no pixels or whose buffer does not match its size.
std::string encodePngQuick(const RgbaImage& picture);

}  // namespace nestrel
