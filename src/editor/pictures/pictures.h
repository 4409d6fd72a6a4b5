// The port through which the editor cuts or rewrites a picture's pixels: the platform decodes the
// picture, the editor says which pixels to keep or rewrites them, the platform encodes a PNG.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "editor/pictures/pixel_size.h"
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

// Pixels to rewrite where they lie: `area` of the picture (inside it), handed to `rewrite` as
// area.height rows of area.width pixels, four bytes each (red, green, blue, alpha; straight
// alpha), to be changed in place.
struct PixelEdit {
  PixelCut area;
  std::function<void(std::span<std::uint8_t> rgba)> rewrite;
};

// How a cut or an edit ended: with the new picture as a base64 PNG data URI, or with why not.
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

  // Asked, once the picture is decoded, which pixels to rewrite and how; nothing means none.
  using EditPlan = std::function<std::optional<PixelEdit>(PixelSize natural)>;
  // Decodes the picture, asks `plan`, hands the planned pixels to its rewrite, puts them back and
  // encodes the whole picture, at its own size, as PNG. Calls `done` exactly once, as cut does.
  virtual void edit(const ImageSource& source, EditPlan plan, Done done) = 0;

  // Keeps the picture decoded for edits to come, or none for an empty source, so that an edit
  // does not wait for the decoding. Only a hint: an edit of another picture still works.
  virtual void hold(const ImageSource& source) { (void)source; }
};

}  // namespace nestrel
