// The redaction queue: a request is checked and clamped at once, its pixels rewritten through the
// port in turn, and the new picture committed to the document open when it lands.
#include "editor/pictures/redact.h"

#include <algorithm>
#include <memory>
#include <random>
#include <utility>

#include "editor/chrome/commands.h"
#include "editor/chrome/messages.h"
#include "editor/drawing/gestures.h"
#include "editor/pictures/crop.h"
#include "editor/pictures/redact_pixels.h"
#include "editor/repaint/commit.h"
#include "editor/repaint/paint.h"
#include "generated/catalogue.h"
#include "generated/defaults.h"
#include "model/numbers.h"
#include "model/scene.h"

namespace nestrel {

namespace {

const Primitive* backdropOf(const GraphicDocument& doc) {
  if (doc.scene.empty() || !isBackdrop(doc, &doc.scene.front())) return nullptr;
  return &doc.scene.front();
}

// The part of `box` over the picture, or nothing when none of it is.
std::optional<Box> overPicture(const Box& box, const Primitive& backdrop) {
  const double left = std::max(box.x, *backdrop.x);
  const double top = std::max(box.y, *backdrop.y);
  const double right = std::min(box.x + box.width, *backdrop.x + *backdrop.width);
  const double bottom = std::min(box.y + box.height, *backdrop.y + *backdrop.height);
  if (right <= left || bottom <= top) return std::nullopt;
  return Box{left, top, right - left, bottom - top};
}

std::string hex(const std::uint8_t* rgb) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string out = "#";
  for (int k = 0; k < 3; ++k) {
    out.push_back(DIGITS[rgb[k] >> 4]);
    out.push_back(DIGITS[rgb[k] & 15]);
  }
  return out;
}

// The rewritten area as the blocks it now is, in document units: one block when solid, the
// pixelation's grid otherwise, each block the colour of its first pixel.
std::vector<PatchBlock> patchOf(const Primitive& backdrop, PixelSize natural, const PixelCut& area,
                                std::span<const std::uint8_t> rgba, bool solid) {
  const double ux = *backdrop.width / static_cast<double>(natural.width);
  const double uy = *backdrop.height / static_cast<double>(natural.height);
  const std::int64_t side = blockSide(area.width, area.height);
  const std::vector<std::int64_t> columns =
      solid ? std::vector<std::int64_t>{0, area.width} : blockEdges(area.width, side);
  const std::vector<std::int64_t> rows =
      solid ? std::vector<std::int64_t>{0, area.height} : blockEdges(area.height, side);
  std::vector<PatchBlock> blocks;
  for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
    for (std::size_t c = 0; c + 1 < columns.size(); ++c) {
      const std::uint8_t* p =
          rgba.data() + static_cast<std::size_t>((rows[r] * area.width + columns[c]) * 4);
      if (p[3] == 0) continue;  // nothing there before either
      blocks.push_back(PatchBlock{{*backdrop.x + static_cast<double>(area.left + columns[c]) * ux,
                                   *backdrop.y + static_cast<double>(area.top + rows[r]) * uy,
                                   static_cast<double>(columns[c + 1] - columns[c]) * ux,
                                   static_cast<double>(rows[r + 1] - rows[r]) * uy},
                                  hex(p),
                                  p[3] / 255.0});
    }
  }
  return blocks;
}

std::uint64_t freshSeed() {
  std::random_device device;
  return std::uint64_t{device()} << 32 | device();
}

void startNext(Editor& editor);

// What waited for the redactions to land, now that they have.
void runAfter(Editor& editor) {
  Redactions& queue = editor.redactions;
  if (queue.busy || !queue.waiting.empty()) return;
  for (const std::string& id : std::exchange(queue.after, {})) run(editor, id);
}

// A redaction that did not land: whatever was to be written out waits no longer, and is not
// written either, since it would carry what was to be hidden.
void dropAfter(Editor& editor) {
  editor.redactions.after.clear();
}

void landed(Editor& editor, const PictureCut& outcome, const std::string& refusal) {
  Redactions& queue = editor.redactions;
  const RedactRequest request = std::move(queue.waiting.front());
  queue.waiting.pop_front();
  queue.busy = false;
  queue.patch.clear();
  // The port gave up the picture it held for this edit, and holds the new one if there is one:
  // it is told again what to hold (by the repaint, or below), through a held source that matches
  // nothing.
  queue.held = ImageSource(std::string());
  if (outcome.status != PictureCut::Status::Done) {
    dropAfter(editor);
    paintDocument(editor);
    const std::string reason = !refusal.empty() ? refusal
                               : outcome.status == PictureCut::Status::Undecodable
                                   ? "the browser could not decode it"
                               : !outcome.text.empty() ? outcome.text
                                                       : "the picture could not be encoded";
    say(editor, "could not redact the picture: " + reason, MessageKind::Warn);
  } else if (const Primitive* backdrop = backdropOf(editor.state.doc);
             !backdrop || backdrop->source.identity() != request.over.identity()) {
    dropAfter(editor);
    paintDocument(editor);
    say(editor, "the picture changed before it was redacted, so nothing was hidden",
        MessageKind::Warn);
  } else {
    const ImageSource redacted(outcome.text);
    commit(editor, [&](GraphicDocument& doc) { doc.scene.front().source = redacted; });
    // What waits was chosen over the picture this one replaced, and goes on over the new one.
    for (RedactRequest& next : queue.waiting) {
      if (next.over.identity() == request.over.identity()) next.over = redacted;
    }
    say(editor, "redacted — what was under it is gone from anything saved, exported or copied");
  }
  holdForRedaction(editor);
  startNext(editor);
  runAfter(editor);
}

void startNext(Editor& editor) {
  Redactions& queue = editor.redactions;
  while (!queue.busy && !queue.waiting.empty()) {
    const RedactRequest& request = queue.waiting.front();
    const Primitive* backdrop = backdropOf(editor.state.doc);
    if (!backdrop || backdrop->source.identity() != request.over.identity()) {
      queue.waiting.pop_front();
      dropAfter(editor);
      say(editor, "the picture changed before it was redacted, so nothing was hidden",
          MessageKind::Warn);
      continue;
    }
    queue.busy = true;
    // The plan runs inside the port; a refusal it makes is reported instead of the port's own.
    auto refusal = std::make_shared<std::string>();
    const std::optional<std::array<std::uint8_t, 3>> colour = rgbOf(request.colour);
    Pictures::EditPlan plan = [&editor, shown = *backdrop, box = request.box, solid = request.solid,
                               colour = colour.value_or(std::array<std::uint8_t, 3>{0, 0, 0}),
                               seed = freshSeed(),
                               refusal](PixelSize natural) -> std::optional<PixelEdit> {
      if (natural.width <= 0 || natural.height <= 0) {
        *refusal = "the picture has no pixels";
        return std::nullopt;
      }
      // The whole picture is encoded again, so it must fit a canvas, as a crop's must.
      if (std::optional<std::string> tooBig =
              oversize("the redacted picture", natural.width, natural.height)) {
        *refusal = std::move(*tooBig);
        return std::nullopt;
      }
      const std::optional<PixelCut> area = redactionArea(shown, box, natural);
      if (!area) {
        *refusal = "the picture's size does not fit the document";
        return std::nullopt;
      }
      const PixelCut at = *area;
      return PixelEdit{
          at, [&editor, shown, natural, at, solid, colour, seed](std::span<std::uint8_t> rgba) {
            if (solid) {
              paintSolid(rgba, colour);
            } else {
              pixelate(rgba, at.width, at.height, seed);
            }
            // Shown at once, over the picture, while the port encodes it again.
            editor.redactions.patch = patchOf(shown, natural, at, rgba, solid);
            paintDocument(editor);
          }};
    };
    editor.ports.pictures->edit(
        backdrop->source, std::move(plan),
        [&editor, refusal](const PictureCut& outcome) { landed(editor, outcome, *refusal); });
  }
}

}  // namespace

bool redactionPending(const Editor& editor) {
  return editor.redactions.busy || !editor.redactions.waiting.empty();
}

void afterRedactions(Editor& editor, std::string_view command) {
  editor.redactions.after.emplace_back(command);
}

std::optional<Element> redactionPatch(const Editor& editor) {
  const Redactions& queue = editor.redactions;
  const Primitive* backdrop = backdropOf(editor.state.doc);
  if (queue.patch.empty() || queue.waiting.empty() || !backdrop ||
      backdrop->source.identity() != queue.waiting.front().over.identity()) {
    return std::nullopt;
  }
  Element group{"g"};
  group.set("data-id", std::string("redacting"));
  // Blocks side by side, without the faint seams antialiasing draws between them.
  group.set("shape-rendering", std::string("crispEdges"));
  for (const PatchBlock& block : queue.patch) {
    Element& rect = group.append(Element{"rect"});
    rect.set("x", fmt(q(block.box.x)))
        .set("y", fmt(q(block.box.y)))
        .set("width", fmt(q(block.box.width)))
        .set("height", fmt(q(block.box.height)))
        .set("fill", block.colour);
    if (block.opacity < 1) rect.set("fill-opacity", fmt(q(block.opacity)));
  }
  return group;
}

bool hasBackdrop(const GraphicDocument& doc) {
  return backdropOf(doc) != nullptr;
}

void redactTo(Editor& editor, const Box& asked) {
  finishGesture(editor);
  // Quantised at once: a rectangle that is no number fails here, before anything is said.
  const Box box{q(asked.x), q(asked.y), q(asked.width), q(asked.height)};
  if (box.width < DEFAULTS.minExtent || box.height < DEFAULTS.minExtent) {
    say(editor, "that was too small to redact, so nothing was hidden");
    return;
  }
  const Primitive* backdrop = backdropOf(editor.state.doc);
  if (!backdrop) {
    say(editor, toolRow("redact")->unready);
    return;
  }
  const std::optional<Box> over = overPicture(box, *backdrop);
  if (!over) {
    say(editor, "there is no picture under that, so nothing was redacted");
    return;
  }
  if (!editor.ports.pictures) {
    say(editor, "pictures cannot be rewritten here, so nothing was redacted", MessageKind::Warn);
    return;
  }
  const State& state = editor.state;
  editor.redactions.waiting.push_back(
      RedactRequest{*over, state.solidRedaction, state.colour, backdrop->source});
  startNext(editor);
}

void holdForRedaction(Editor& editor) {
  if (!editor.ports.pictures) return;
  const Primitive* backdrop = backdropOf(editor.state.doc);
  const ImageSource wanted =
      editor.state.tool == "redact" && backdrop ? backdrop->source : ImageSource();
  ImageSource& held = editor.redactions.held;
  if (held.identity() == wanted.identity()) return;
  held = wanted;
  editor.ports.pictures->hold(wanted);
}

}  // namespace nestrel
