// The crop: the document's geometry through the scene's crop, and the backdrop's pixels cut to
// match, so that trimmed pixels (the other monitor, say) do not travel in the file.
#include "editor/pictures/crop.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "editor/chrome/messages.h"
#include "editor/drawing/gestures.h"
#include "editor/repaint/commit.h"
#include "editor/repaint/view.h"
#include "generated/defaults.h"
#include "model/numbers.h"
#include "model/scene.h"

namespace nestrel {

namespace {

// Far beyond any picture, and well inside what a 64-bit count and a double both hold exactly.
constexpr double MOST_PIXEL_OFFSET = 1e12;

std::string count(std::int64_t n) {
  return std::to_string(n);
}

// What the crop found when it began; the cut is applied only to the same picture in the same
// space, since the rectangle was chosen against them.
struct Start {
  Space space;
  std::optional<Primitive> backdrop;
};

bool unchanged(const GraphicDocument& doc, const Start& start) {
  if (!(doc.space == start.space)) return false;
  if (!start.backdrop) return true;
  if (doc.scene.empty()) return false;
  const Primitive& first = doc.scene.front();
  return isBackdrop(doc, &first) && first.source.identity() == start.backdrop->source.identity();
}

void finish(Editor& editor, const Box& rect, const Start& start, std::optional<Cut> cut,
            const std::string& failure) {
  if (!unchanged(editor.state.doc, start)) {
    say(editor, "the picture changed before it was trimmed, so nothing was cropped",
        MessageKind::Warn);
    return;
  }
  if (start.backdrop && !cut) {
    say(editor, "cropped, but the picture could not be trimmed: " + failure, MessageKind::Warn);
  }
  editor.state.selection.reset();
  commit(editor, [&](GraphicDocument& doc) {
    crop(doc, rect);
    if (!cut) return;
    Primitive& backdrop = doc.scene.front();
    backdrop.source = cut->source;
    backdrop.x = 0;
    backdrop.y = 0;
    backdrop.width = cut->width;
    backdrop.height = cut->height;
  });
  editor.state.tool = "select";
  fit(editor);
}

}  // namespace

std::optional<std::string> oversize(std::string_view what, std::int64_t width,
                                    std::int64_t height) {
  if (width <= LONGEST_CUT_SIDE && height <= LONGEST_CUT_SIDE &&
      width * height <= MOST_CUT_PIXELS) {
    return std::nullopt;
  }
  return std::string(what) + " would be " + count(width) + " by " + count(height) +
         " pixels, more than a picture can hold";
}

std::optional<PixelCut> cutPlan(const Primitive& backdrop, const Box& rect, PixelSize natural) {
  // A capture may have been scaled, so units and pixels need not be one to one.
  const double sx = static_cast<double>(natural.width) / backdrop.width.value_or(0);
  const double sy = static_cast<double>(natural.height) / backdrop.height.value_or(0);
  const double parts[] = {std::floor((rect.x - backdrop.x.value_or(0)) * sx + 0.5),
                          std::floor((rect.y - backdrop.y.value_or(0)) * sy + 0.5),
                          std::max(1.0, std::floor(rect.width * sx + 0.5)),
                          std::max(1.0, std::floor(rect.height * sy + 0.5))};
  for (const double part : parts) {
    if (!std::isfinite(part) || std::abs(part) > MOST_PIXEL_OFFSET) return std::nullopt;
  }
  return PixelCut{static_cast<std::int64_t>(parts[0]), static_cast<std::int64_t>(parts[1]),
                  static_cast<std::int64_t>(parts[2]), static_cast<std::int64_t>(parts[3])};
}

void recut(Pictures& pictures, const Primitive& backdrop, const Box& rect, CutDone done) {
  // The plan runs inside the port; a refusal it makes is remembered here and reported instead of
  // the port's own.
  auto refusal = std::make_shared<std::string>();
  Pictures::Plan plan = [backdrop, rect, refusal](PixelSize natural) -> std::optional<PixelCut> {
    if (natural.width <= 0 || natural.height <= 0) {
      *refusal = "the picture has no pixels";
      return std::nullopt;
    }
    const std::optional<PixelCut> cut = cutPlan(backdrop, rect, natural);
    if (!cut) {
      *refusal = "the picture's size does not fit the document";
      return std::nullopt;
    }
    if (std::optional<std::string> tooBig =
            oversize("the trimmed picture", cut->width, cut->height)) {
      *refusal = std::move(*tooBig);
      return std::nullopt;
    }
    return cut;
  };
  const double width = q(rect.width);
  const double height = q(rect.height);
  pictures.cut(backdrop.source, std::move(plan),
               [done = std::move(done), refusal, width, height](const PictureCut& outcome) {
                 switch (outcome.status) {
                   case PictureCut::Status::Done:
                     done(Cut{ImageSource(outcome.text), width, height}, {});
                     return;
                   case PictureCut::Status::Undecodable:
                     done(std::nullopt, "the browser could not decode it");
                     return;
                   case PictureCut::Status::Failed:
                     done(std::nullopt, !refusal->empty() ? *refusal
                                        : !outcome.text.empty()
                                            ? outcome.text
                                            : "the picture could not be encoded");
                     return;
                 }
               });
}

void cropTo(Editor& editor, const Box& asked) {
  finishGesture(editor);
  // Quantised at once: a rectangle that is no number fails here, before anything is said or cut.
  const Box box{q(asked.x), q(asked.y), q(asked.width), q(asked.height)};
  if (box.width < DEFAULTS.minExtent || box.height < DEFAULTS.minExtent) {
    say(editor, "that was too small to crop to, so nothing was trimmed");
    return;
  }
  GraphicDocument& doc = editor.state.doc;
  Start start{doc.space, std::nullopt};
  if (!doc.scene.empty() && isBackdrop(doc, &doc.scene.front())) start.backdrop = doc.scene.front();
  if (!start.backdrop) {
    finish(editor, box, start, std::nullopt, {});
    return;
  }
  if (!editor.ports.pictures) {
    finish(editor, box, start, std::nullopt, "pictures cannot be cut here");
    return;
  }
  // The release has repainted already; the crop is committed when the cut is done.
  recut(*editor.ports.pictures, *start.backdrop, box,
        [&editor, box, start](std::optional<Cut> cut, const std::string& failure) {
          finish(editor, box, start, std::move(cut), failure);
        });
}

}  // namespace nestrel
