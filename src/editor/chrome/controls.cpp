// The style controls over the selection: a change is tried on a copy first, so one the selection
// cannot take costs no undo step (a recorded step taken back would leave a phantom redo step).
#include "editor/chrome/controls.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "editor/chrome/arrange.h"
#include "editor/chrome/chrome.h"
#include "editor/chrome/messages.h"
#include "editor/drawing/gestures.h"
#include "editor/drawing/markers.h"
#include "editor/repaint/commit.h"
#include "editor/text/labels.h"
#include "editor/text/text_editor.h"
#include "generated/defaults.h"
#include "geometry/text.h"
#include "model/numbers.h"
#include "model/scene.h"
#include "svg/paint.h"

namespace nestrel {

namespace {

// The entry re-pointed at the changed style, or nothing when the change does not apply. The
// reference replaces any inline paint: the two are never allowed together.
std::optional<Primitive> restyled(GraphicDocument& doc, const Primitive& entry,
                                  const StyleChange& change) {
  const std::optional<Style> after = change(styleOf(entry, doc), entry);
  if (!after) return std::nullopt;
  Primitive next = entry;
  next.fill.reset();
  next.stroke.reset();
  // On a text run `style` is the slant, which a change of paint must not lose.
  styleRef(next).reset();
  if (next.role != "text") next.styled.reset();
  styleRef(next) = intern(doc, *after);
  return next;
}

// "#" and six hexadecimal digits, written in lower case as the documents want them.
std::optional<std::string> colourText(std::string_view colour) {
  if (colour.size() != 7 || colour[0] != '#') return std::nullopt;
  std::string out(colour);
  for (std::size_t i = 1; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (!std::isxdigit(c)) return std::nullopt;
    out[i] = static_cast<char>(std::tolower(c));
  }
  return out;
}

// The refusal of a fill change is chosen by what is selected, not by the toggle's direction.
std::string_view fillRefusal(const Editor& editor) {
  const State& state = editor.state;
  const Primitive* entry = state.selection ? find(state.doc, *state.selection) : nullptr;
  if (entry && markerNumber(*entry, state.doc)) {
    return "a step marker is a filled circle, so its fill stays";
  }
  if (entry && isLabel(*entry)) {
    return "a text run is already painted with a fill, so there is nothing to fill";
  }
  if (entry && !canFill(*entry)) return "that is not a closed shape, so it has no inside to fill";
  return "that had no fill to remove";
}

}  // namespace

bool restyleOne(GraphicDocument& doc, const Primitive& entry, const StyleChange& change) {
  std::optional<Primitive> next = restyled(doc, entry, change);
  if (!next) return false;
  const std::string id = entry.id;
  replace(doc, id, *next);
  return true;
}

bool restyleTree(GraphicDocument& doc, const Primitive& entry, const StyleChange& change) {
  if (entry.role != "group") return restyleOne(doc, entry, change);
  // Only direct children are offered the change: a group inside resolves to no paint and
  // declines, so an arrow's shaft and head change together and nothing deeper is reached.
  Primitive group = entry;
  bool took = false;
  for (Primitive& child : group.children) {
    if (std::optional<Primitive> next = restyled(doc, child, change)) {
      child = std::move(*next);
      took = true;
    }
  }
  if (took) replace(doc, group.id, group);
  return took;
}

bool restyle(Editor& editor, const StyleChange& change, std::string_view refusal) {
  State& state = editor.state;
  const Primitive* entry = selectedEntry(editor);
  if (!entry || isBackdrop(state.doc, entry)) return false;
  // Whether a change applies is only known by running it; the copy shares image sources.
  GraphicDocument trial = state.doc;
  if (!restyleTree(trial, *find(trial, *state.selection), change)) {
    say(editor, refusal, MessageKind::Warn);
    return true;
  }
  // The slider reports every movement of its handle: a value the selection already has is no
  // change, and no undo step. An unchanged reference means interning stored nothing new.
  if (*find(trial, *state.selection) == *entry) return true;
  commit(editor, [&trial](GraphicDocument& doc) { doc = std::move(trial); });
  return true;
}

bool resizeText(Editor& editor, double width) {
  const Primitive* entry = selectedEntry(editor);
  if (!entry || !isLabel(*entry)) return false;
  const double size = q(DEFAULTS.fontSize * (width / DEFAULTS.strokeWidth));
  const std::vector<Primitive> runs = labelRuns(*entry);
  if (runs.front().size == size) return true;

  Primitive next = *entry;
  if (next.role == "text") {
    next.size = size;
  } else {
    std::vector<Primitive>& children = next.children;
    const bool upright = std::all_of(children.begin(), children.end(), [&](const Primitive& run) {
      return run.x == children.front().x;
    });
    if (upright) {
      // The gap between baselines is the size times the line height, so the lines are re-spaced
      // with the size: a blank line between two runs stays a blank line.
      double top = children.front().y.value_or(0);
      for (const Primitive& run : children) top = std::min(top, run.y.value_or(0));
      double was = lineStep(children.front().size.value_or(0));
      if (was == 0) was = 1;
      const double step = lineStep(size);
      for (Primitive& run : children) {
        const double line = std::floor((run.y.value_or(0) - top) / was + 0.5);
        run.y = q(top + line * step);
      }
    }
    // A turned label's baselines no longer run down the page: its runs keep their places.
    for (Primitive& run : children) run.size = size;
  }
  const std::string id = next.id;
  commit(editor, [&](GraphicDocument& doc) { replace(doc, id, next); });
  return true;
}

bool resizeStep(Editor& editor, double width) {
  const Primitive* entry = selectedEntry(editor);
  if (!entry || !markerNumber(*entry, editor.state.doc)) return false;
  if (const std::optional<Primitive> resized = resizedMarker(*entry, width)) {
    const std::string id = entry->id;
    commit(editor, [&](GraphicDocument& doc) { replace(doc, id, *resized); });
  }
  return true;
}

void chooseColour(Editor& editor, std::string_view colour) {
  finishGesture(editor);
  const std::optional<std::string> armed = colourText(colour);
  if (!armed) return;
  editor.state.colour = *armed;
  // A marker's number changes colour with its circle, to stay readable on it.
  const Primitive* entry = selectedEntry(editor);
  const bool marker = entry && markerNumber(*entry, editor.state.doc);
  restyle(editor, marker ? recolourMarker(*armed) : recolour(*armed),
          "that has nothing painted to recolour");
  paintChrome(editor);
}

void chooseWidth(Editor& editor, double width) {
  finishGesture(editor);
  if (!std::isfinite(width)) return;
  width = q(std::clamp(width, DEFAULTS.strokeWidthMin, DEFAULTS.strokeWidthMax));
  editor.state.width = width;
  if (!resizeText(editor, width) && !resizeStep(editor, width)) {
    restyle(editor, rewidth(width), "that has no stroke to widen");
  }
  paintChrome(editor);
}

void toggleStyle(Editor& editor, std::string_view toggle) {
  finishGesture(editor);
  const auto row = std::find_if(TOGGLE_FIELD.begin(), TOGGLE_FIELD.end(),
                                [&](const ToggleField& f) { return f.toggle == toggle; });
  if (row == TOGGLE_FIELD.end()) return;
  bool& field = editor.state.*(row->field);
  field = !field;
  if (row->restyles) {
    const Primitive* entry = selectedEntry(editor);
    if (entry && markerNumber(*entry, editor.state.doc)) {
      say(editor, fillRefusal(editor), MessageKind::Warn);
    } else {
      restyle(editor, refill(field, editor.state.colour), fillRefusal(editor));
    }
  }
  paintChrome(editor);
}

}  // namespace nestrel
