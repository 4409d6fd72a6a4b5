// A JPEG rendition of a picture, for showing it where its exact pixels are not needed.
#pragma once

#include <string>

#include "core/image.h"

namespace nestrel {

// The overlay shows the frozen desktop through the web engine, which receives a 4K desktop's
// stored PNG (33 MB) in seconds and decodes it slowly; at this quality, with full colour
// resolution so that coloured text keeps its edges, the same picture is a tenth of the bytes and
// decodes several times faster. What a capture delivers always comes from the exact PNG.
inline constexpr int PREVIEW_QUALITY = 90;

// A baseline JPEG of the picture; alpha is dropped. Fails with a CommandFailure carrying the
// encoder's text, or for a picture with no pixels or whose buffer does not match its size.
std::string encodeJpeg(const RgbaImage& picture, int quality = PREVIEW_QUALITY);

}  // namespace nestrel
