// The styles the tools paint with, built from the armed controls at the moment they are asked
// for, so a preview follows the controls and a placed mark takes them as they are at release.
#pragma once

#include "editor/state/state.h"
#include "model/document.h"

namespace nestrel {

// Pen, line and an arrow's shaft: the armed colour and width, round ends and joins.
Style strokeStyle(const State& state);
// Rectangle and ellipse: a mitred outline, filled too when the fill toggle is on.
Style outlineStyle(const State& state);
// An arrow's head.
Style fillStyle(const State& state);
// The highlighter: the armed colour, always 18 wide and translucent.
Style highlightStyle(const State& state);
// Text runs.
Style textStyle(const State& state);
// The size of new text: the default size scaled by the width control against the default width.
double textSize(const State& state);

}  // namespace nestrel
