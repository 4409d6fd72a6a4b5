// The commands as one table, which commands are enabled when, and the keys that reach them.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "editor/state/editor.h"

namespace nestrel {

using Action = void (*)(Editor&);

struct ActionRow {
  std::string_view id;  // the catalogue's command identifier, or an answer of the confirmation
  Action run;
};

// Every command, in catalogue order, then "clear-cancel" and "clear-now". The key handler and the
// toolbar reach a command only through this table.
std::span<const ActionRow> actions();

// The commands this editor offers: all of them, without "capture" where the host cannot capture
// and without "copy-text" where it cannot read text.
std::vector<std::string_view> actionIds(const Editor& editor);

// The row of a command, or nothing when there is no such command.
const ActionRow* action(std::string_view id);

// Runs a command; returns false when this editor offers no such command.
bool run(Editor& editor, std::string_view id);

// Whether a command's button is enabled. A key runs its command either way: each command checks
// its own condition.
bool enabled(const Editor& editor, std::string_view id);

// Whether the host can capture the screen, which decides whether "capture" exists at all.
bool canCapture(const Editor& editor);

// Whether a key event is the binding ("mod+shift+z", "Delete", "0"): "mod" is Command on Apple
// systems and Control elsewhere, Shift must match too, Alt is not looked at.
bool matches(std::string_view binding, const KeyEvent& event, bool isMac);

// Whether a tool has what it works on: the redact tool needs a picture underneath.
bool toolReady(const Editor& editor, std::string_view tool);

// Arms a tool; any tool but select clears the selection. Repaints. A tool that is not ready is
// not armed: the status line says what it needs.
void arm(Editor& editor, std::string_view tool);

// A key pressed anywhere in the window. Returns whether the editor took it, in which case the
// platform's own handling of the key is to be suppressed.
bool key(Editor& editor, const KeyEvent& event);

}  // namespace nestrel
