// The step tool: each click places the next number, and its option chooses where numbering
// starts again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/state/editor.h"
#include "model/scene.h"

namespace nestrel {

// Moves a restart's starting point back when undo has taken the document back past it.
void settleRestart(State& state);

// The number the next click places in the open document.
std::string nextStepNumber(const Editor& editor);

// The marker the next click would place at `at`, with its parts' styles, for the preview.
std::vector<Placement> stepParts(const Editor& editor, Point at);

// Places the next number centred on `at` in one commit. A number another marker already shows is
// placed all the same, since a second run of steps may be what is wanted, and said (kind "warn").
void placeStep(Editor& editor, Point at);

// The tool's option: the next click places `value` and numbering goes on from there. A value that
// is not a whole number from 1 is refused and the field shows the next number again.
void chooseNextStep(Editor& editor, double value);

}  // namespace nestrel
