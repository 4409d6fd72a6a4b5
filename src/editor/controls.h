// The colour, width and fill controls: each arms its value for the next mark and offers it to
// the selection.
#pragma once

#include <string_view>

#include "editor/editor.h"

namespace nestrel {

// A palette swatch was activated: arms the colour and recolours the selection.
void chooseColour(Editor& editor, std::string_view colour);

// The width slider moved: arms the width and rewidths or resizes the selection.
void chooseWidth(Editor& editor, double width);

// A toggle of the catalogue ("fill") was flipped: flips its field and refills the selection.
void toggleStyle(Editor& editor, std::string_view toggle);

}  // namespace nestrel
