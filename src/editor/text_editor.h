// Text editing on the canvas: the caret laid over the canvas, and labels written from it.
#pragma once

#include <optional>
#include <string>

#include "editor/editor.h"

namespace nestrel {

// Opens the caret for new text with its baseline starting at `at` (document units), or for
// editing the top-level label `label` when one is named.
void openTextEditor(Editor& editor, Point at, const std::optional<std::string>& label = {});

}  // namespace nestrel
