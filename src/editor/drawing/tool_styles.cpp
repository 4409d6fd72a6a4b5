// The tools' styles from the armed state.
#include "editor/drawing/tool_styles.h"

#include "generated/defaults.h"
#include "model/numbers.h"

namespace nestrel {

namespace {

StrokeSet stroke(const State& state, double width, const char* cap, const char* join) {
  StrokeSet set;
  set.paint = state.colour;
  set.width = width;
  set.cap = cap;
  set.join = join;
  return set;
}

FillSet fill(const State& state) {
  FillSet set;
  set.paint = state.colour;
  return set;
}

}  // namespace

Style strokeStyle(const State& state) {
  return Style{std::nullopt, stroke(state, state.width, "round", "round")};
}

// The fill is added only while the toggle is on; otherwise style.fill stays empty and the mark is
// an outline alone. Both take the armed colour.
Style outlineStyle(const State& state) {
  Style style{std::nullopt, stroke(state, state.width, "butt", "miter")};
  if (state.filled) style.fill = fill(state);
  return style;
}

Style fillStyle(const State& state) {
  return Style{fill(state), std::nullopt};
}

Style highlightStyle(const State& state) {
  // The width comes from the defaults rather than from state.width, so the width control leaves
  // the highlighter alone.
  StrokeSet set = stroke(state, DEFAULTS.highlightWidth, "round", "round");
  set.opacity = DEFAULTS.highlightOpacity;
  return Style{std::nullopt, set};
}

Style textStyle(const State& state) {
  return fillStyle(state);
}

double textSize(const State& state) {
  // Text grows in proportion: at twice the default stroke width the ratio is 2, so the size
  // doubles before q is applied.
  return q(DEFAULTS.fontSize * (state.width / DEFAULTS.strokeWidth));
}

}  // namespace nestrel
