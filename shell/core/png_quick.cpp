/*
 * Checks the picture before quickPng reads its raw pixels, and rethrows the library's
 * UnencodablePicture as the shell's CommandFailure.
 */
#include "core/png_quick.h"

#include "core/png_chunks.h"
#include "png/quick_png.h"

namespace nestrel {

std::string encodePngQuick(const RgbaImage& picture) {
  png_chunks::checkEncodable(picture);
  try {
    return quickPng(picture.pixels.data(), picture.width, picture.height);
  } catch (const UnencodablePicture& e) {
    throw CommandFailure(e.what());
  }
}

}  // namespace nestrel
