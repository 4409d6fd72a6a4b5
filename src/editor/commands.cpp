// The command table and the key handler.
#include "editor/commands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "editor/paint.h"
#include "editor/view.h"
#include "generated/catalogue.h"

namespace nestrel {

namespace {

// A table of identifiers and functions turns both named requests and key presses into calls on the
// editor. For a key press, the catalogue's bindings are tried first, then Backspace, then the bare
// tool keys, and the first match ends the search. Undo and redo swap the whole document through
// the history and drop the selection, which may name an entry the other document lacks.
void undo(Editor& editor) {
  std::optional<GraphicDocument> doc = editor.state.history.undo(editor.state.doc);
  if (!doc) return;
  editor.state.doc = std::move(*doc);
  editor.state.selection.reset();
  paint(editor);
}

void redo(Editor& editor) {
  std::optional<GraphicDocument> doc = editor.state.history.redo(editor.state.doc);
  if (!doc) return;
  editor.state.doc = std::move(*doc);
  editor.state.selection.reset();
  paint(editor);
}

const std::array<ActionRow, 3> ACTIONS{{
    {"undo", undo},
    {"redo", redo},
    {"zoom-fit", fit},
}};

// The parameter is unsigned because std::tolower is undefined for negative values, which the bytes
// of a non-ASCII key name can be where char is signed.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::span<const ActionRow> actions() {
  return ACTIONS;
}

const ActionRow* action(std::string_view id) {
  for (const ActionRow& row : ACTIONS) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

bool run(Editor& editor, std::string_view id) {
  const ActionRow* row = action(id);
  if (!row) return false;
  row->run(editor);
  return true;
}

// Splits the binding at each plus, the last piece being the key: "mod+shift+z" sets both flags and
// leaves "z". Modifiers must agree both ways, so "mod+z" is refused while Shift is held, and "0"
// while mod is.
bool matches(std::string_view binding, const KeyEvent& event, bool isMac) {
  bool wantMod = false;
  bool wantShift = false;
  std::string_view rest = binding;
  std::string_view key;
  for (;;) {
    const std::size_t plus = rest.find('+');
    const std::string_view part = rest.substr(0, plus);
    if (plus == std::string_view::npos) {
      key = part;
      break;
    }
    if (part == "mod") wantMod = true;
    if (part == "shift") wantShift = true;
    rest.remove_prefix(plus + 1);
  }
  const bool heldMod = isMac ? event.modifiers.meta : event.modifiers.ctrl;
  if (wantMod != heldMod || wantShift != event.modifiers.shift) return false;
  return lower(event.key) == lower(key);
}

void arm(Editor& editor, std::string_view tool) {
  editor.state.tool = tool;
  if (tool != "select") editor.state.selection.reset();
  paint(editor);
}

// A key bound to a command that has a row here never reaches the tools, so commands win any clash
// with a tool key.
bool key(Editor& editor, const KeyEvent& event) {
  // Typing a title never runs a command.
  if (event.fromTitle) return false;
  for (const CommandRow& command : COMMANDS) {
    // Paste arrives as the platform's paste event, not as a key.
    if (command.id == "paste-image" || command.keys == "none") continue;
    if (command.id == "capture" && !editor.platform.shell) continue;
    const ActionRow* row = action(command.id);
    // A command the editor cannot run yet leaves its key to the platform.
    if (!row || !matches(command.keys, event, editor.platform.isMac)) continue;
    row->run(editor);
    return true;
  }
  if (event.key == "Backspace" && editor.state.selection && action("delete")) {
    run(editor, "delete");
    return true;
  }
  const Modifiers& m = event.modifiers;
  // Shift is let through, and lowering the key makes "R" find a tool bound to "r", so Caps Lock
  // does not disable the tool keys.
  if (m.ctrl || m.meta || m.alt) return false;
  const std::string letter = lower(event.key);
  for (const ToolRow& tool : TOOLS) {
    if (tool.key != letter) continue;
    arm(editor, tool.id);
    return true;
  }
  return false;
}

}  // namespace nestrel
