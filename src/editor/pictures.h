// The port through which the editor cuts a picture's pixels: the platform decodes the picture,
// the editor says which pixels to keep, the platform copies them and encodes a PNG.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "editor/pixel_size.h"
#include "model/document.h"

namespace nestrel {

// The pixels to keep: the new picture is `width` by `height` pixels, and its top-left pixel is the
// picture's pixel (left, top). Those pixels are copied unscaled; where the rectangle reaches past
// the picture (a negative corner, or beyond its far edges) the new picture stays transparent.
struct PixelCut {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool operator==(const PixelCut&) const = default;
};

// How a cut ended: with the new picture as a base64 PNG data URI, or with why not.
struct PictureCut {
  enum class Status { Done, Undecodable, Failed };
  Status status = Status::Failed;
  std::string text;  // the data URI when done, otherwise the platform's reason (may be empty)
};

class Pictures {
 public:
  virtual ~Pictures() = default;
  // Asked, once the picture is decoded, which pixels to keep; nothing means cut nothing.
  using Plan = std::function<std::optional<PixelCut>(PixelSize natural)>;
  using Done = std::function<void(const PictureCut& outcome)>;
  // Decodes the picture, asks `plan`, copies the planned pixels onto a transparent canvas and
  // encodes it as PNG. Calls `done` exactly once, later or at once: Undecodable when the picture
  // cannot be decoded, Failed when the plan declined or the copy or the encoding failed.
  virtual void cut(const ImageSource& source, Plan plan, Done done) = 0;
};

}  // namespace nestrel
