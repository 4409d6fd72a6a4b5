// The editing state as JSON records, for the console's view of it: every field but the document
// (which document_json.h gives), and the fields the console may set.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "editor/host/json.h"
#include "editor/state/editor.h"

namespace nestrel {

class StateFieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// {tool, colour, width, selection, view, fileHandle, drag, pointers, pinch, confirming, filled,
// solidRedaction, lastGestureMoved, history}. `pointers` is a list in the order they went down;
// `history` tells its limit and how many undo and redo steps it holds rather than listing whole
// documents.
std::string stateJson(const Editor& editor);

// Sets a field the console may change: tool, colour, width, selection, view, fileHandle,
// confirming, filled, solidRedaction, lastGestureMoved. Like the page's own assignments it does not
// repaint. Throws StateFieldError for any other field or a value of the wrong kind, changing
// nothing.
void setStateField(Editor& editor, std::string_view field, const Json& value);

}  // namespace nestrel
