// JPEG encoding through libjpeg-turbo's TurboJPEG interface: one call from RGBA, SIMD throughout.
#include "core/jpeg.h"

#include <turbojpeg.h>

#include <memory>

#include "core/failure.h"

namespace nestrel {

namespace {

// Encodes RGBA pixels to a JPEG held in a string. The picture's size is checked first, then the
// encoder handle and its output buffer each get an owner that frees them on every way out,
// exceptions included.
struct HandleDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};

}  // namespace

std::string encodeJpeg(const RgbaImage& picture, int quality) {
  // The encoder is told only the width and height and would read past a shorter buffer: a 2 by 3
  // picture must hold exactly 24 bytes.
  if (picture.width == 0 || picture.height == 0 ||
      picture.pixels.size() != picture.rowBytes() * picture.height) {
    throw CommandFailure("the pixels do not fill a picture of " + std::to_string(picture.width) +
                         " by " + std::to_string(picture.height));
  }
  if (picture.width > 65500 || picture.height > 65500) {  // the largest size JPEG allows
    throw CommandFailure("a JPEG file cannot hold a picture of " + std::to_string(picture.width) +
                         " by " + std::to_string(picture.height) + " pixels");
  }
  std::unique_ptr<void, HandleDeleter> encoder(tjInitCompress());
  if (!encoder)
    throw CommandFailure(std::string("the JPEG encoder could not start: ") +
                         tjGetErrorStr2(nullptr));
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // The 0 after the width means rows without padding, as RgbaImage stores them. A null out makes
  // the library allocate the buffer itself.
  const int failed =
      tjCompress2(encoder.get(), picture.pixels.data(), static_cast<int>(picture.width), 0,
                  static_cast<int>(picture.height), TJPF_RGBA, &out, &size, TJSAMP_444, quality,
                  TJFLAG_FASTDCT);
  // Owned before the result is checked, so a buffer left by a failed call is freed too; it must go
  // back through tjFree.
  const std::unique_ptr<unsigned char, decltype(&tjFree)> owned(out, &tjFree);
  if (failed)
    throw CommandFailure(std::string("the JPEG encoder failed: ") + tjGetErrorStr2(encoder.get()));
  return std::string(reinterpret_cast<const char*>(out), size);
}

}  // namespace nestrel
