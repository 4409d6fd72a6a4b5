// The colour, width and fill controls: each arms its value for the next mark and offers it to
// the selection.
#pragma once

#include <array>
#include <string_view>

#include "editor/state/editor.h"
#include "model/styles.h"

namespace nestrel {

// A palette swatch was activated: arms the colour and recolours the selection.
void chooseColour(Editor& editor, std::string_view colour);

// The width slider moved: arms the width and rewidths or resizes the selection.
void chooseWidth(Editor& editor, double width);

// A toggle of the catalogue was flipped: flips its field; "fill" refills the selection too.
void toggleStyle(Editor& editor, std::string_view toggle);

// The state field each style toggle flips, written down rather than derived from the toggle's
// identifier, because the two need not agree; and whether flipping it is offered to the
// selection.
struct ToggleField {
  std::string_view toggle;
  bool State::*field;
  bool restyles;
};
inline constexpr std::array<ToggleField, 2> TOGGLE_FIELD{{
    {"fill", &State::filled, true},
    {"solid", &State::solidRedaction, false},
}};

// Offers a change to one entry: the entry takes a reference to the changed style in place of its
// own paint. Returns whether the change applied; the document is untouched when it did not.
bool restyleOne(GraphicDocument& doc, const Primitive& entry, const StyleChange& change);

// Offers a change to an entry, or to each direct child of a group (a group carries no style of
// its own). Returns whether anything took it.
bool restyleTree(GraphicDocument& doc, const Primitive& entry, const StyleChange& change);

// Applies the change to the selected entry as one undo step. A change the selection cannot take
// says `refusal` (kind "warn") and records nothing. Returns false when there is no selection to
// act on (nothing selected, gone, or the backdrop, which is never restyled).
bool restyle(Editor& editor, const StyleChange& change, std::string_view refusal);

// Sizes a selected label for the width control, re-spacing an upright label's lines. Returns
// false when the selection is not a label.
bool resizeText(Editor& editor, double width);

// Sizes a selected step marker for the width control, about its circle's centre. Returns false
// when the selection is not a marker.
bool resizeStep(Editor& editor, double width);

}  // namespace nestrel
