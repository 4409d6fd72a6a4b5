// The commands as one table, and the keys that reach them.
#pragma once

#include <span>
#include <string_view>

#include "editor/editor.h"

namespace nestrel {

using Action = void (*)(Editor&);

struct ActionRow {
  std::string_view id;  // the catalogue's command identifier
  Action run;
};

// The commands the editor can run so far, in catalogue order. The key handler and the toolbar
// reach a command only through this table, so a command is added by adding its row.
std::span<const ActionRow> actions();

// The row of a command, or nothing when the editor cannot run it yet.
const ActionRow* action(std::string_view id);

// Runs a command; returns false when there is no such command.
bool run(Editor& editor, std::string_view id);

// Whether a key event is the binding ("mod+shift+z", "Delete", "0"): "mod" is Command on Apple
// systems and Control elsewhere, Shift must match too, Alt is not looked at.
bool matches(std::string_view binding, const KeyEvent& event, bool isMac);

// Arms a tool; any tool but select clears the selection. Repaints.
void arm(Editor& editor, std::string_view tool);

// A key pressed anywhere in the window. Returns whether the editor took it, in which case the
// platform's own handling of the key is to be suppressed.
bool key(Editor& editor, const KeyEvent& event);

}  // namespace nestrel
