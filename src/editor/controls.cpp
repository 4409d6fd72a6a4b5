// Placeholder until the controls act on the selection: they arm their value only.
#include "editor/controls.h"

#include "editor/paint.h"

namespace nestrel {

void chooseColour(Editor& editor, std::string_view colour) {
  editor.state.colour = colour;
  paint(editor);
}

void chooseWidth(Editor& editor, double width) {
  editor.state.width = width;
  paint(editor);
}

void toggleStyle(Editor& editor, std::string_view toggle) {
  if (toggle == "fill") editor.state.filled = !editor.state.filled;
  paint(editor);
}

}  // namespace nestrel
