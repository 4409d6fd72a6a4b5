// The command table, the enabled rules and the key handler.
#include "editor/chrome/commands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "editor/chrome/arrange.h"
#include "editor/chrome/clear.h"
#include "editor/chrome/controls.h"
#include "editor/chrome/messages.h"
#include "editor/drawing/gestures.h"
#include "editor/host/files.h"
#include "editor/host/host_bridge.h"
#include "editor/pictures/copy_text.h"
#include "editor/pictures/redact.h"
#include "editor/repaint/paint.h"
#include "editor/repaint/view.h"
#include "generated/catalogue.h"

namespace nestrel {

namespace {

template <std::optional<GraphicDocument> (History::*step)(const GraphicDocument&)>
void travel(Editor& editor) {
  std::optional<GraphicDocument> doc = (editor.state.history.*step)(editor.state.doc);
  if (!doc) return;
  editor.state.doc = std::move(*doc);
  editor.state.selection.reset();
  paint(editor);
}

void deselect(Editor& editor) {
  if (editor.state.confirming) {
    clearCancel(editor);
    return;
  }
  // Deselecting throws an unfinished text away; finishing it is Escape inside the caret.
  if (editor.textEditor.active()) editor.textEditor.close(true);
  editor.state.selection.reset();
  paint(editor);
}

const std::array<ActionRow, 20> ACTIONS{{
    {"undo", travel<&History::undo>},
    {"redo", travel<&History::redo>},
    {"delete", deleteSelection},
    {"clear", clearCommand},
    {"deselect", deselect},
    {"duplicate", duplicateSelection},
    {"bring-to-front", bringToFront},
    {"send-to-back", sendToBack},
    {"save", saveCommand},
    {"open", openCommand},
    {"copy", copyCommand},
    {"copy-text", copyTextCommand},
    {"export-svg", exportSvgCommand},
    {"export-png", exportPngCommand},
    {"paste-image", pasteImageCommand},
    {"zoom-fit", fit},
    {"settings", settingsCommand},
    {"capture", captureCommand},
    {"clear-cancel", clearCancel},
    {"clear-now", clearNow},
}};

// ASCII only: the bindings are ASCII, and a key named in another script must not match one by
// a locale's case mapping.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
    return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
  });
  return out;
}

bool offered(const Editor& editor, std::string_view id) {
  if (id == "capture") return canCapture(editor);
  if (id == "copy-text") return can(editor, "read-text");
  if (id == "settings") return can(editor, "settings");
  return true;
}

}  // namespace

std::span<const ActionRow> actions() {
  return ACTIONS;
}

std::vector<std::string_view> actionIds(const Editor& editor) {
  std::vector<std::string_view> ids;
  for (const ActionRow& row : ACTIONS) {
    if (offered(editor, row.id)) ids.push_back(row.id);
  }
  return ids;
}

const ActionRow* action(std::string_view id) {
  for (const ActionRow& row : ACTIONS) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

bool run(Editor& editor, std::string_view id) {
  const ActionRow* row = action(id);
  if (!row || !offered(editor, id)) return false;
  // A command pressed mid-drag first places what the drag was making, so that an undo undoes
  // it, a delete deletes it, and no release later commits over a document the history no
  // longer describes.
  finishGesture(editor);
  // What is written out must not hold pixels a redaction under way is about to hide.
  if ((id == "save" || id == "export-svg" || id == "export-png" || id == "copy") &&
      redactionPending(editor)) {
    afterRedactions(editor, id);
    return true;
  }
  row->run(editor);
  return true;
}

bool enabled(const Editor& editor, std::string_view id) {
  if (id == "undo") return editor.state.history.canUndo();
  if (id == "redo") return editor.state.history.canRedo();
  if (id == "delete" || id == "duplicate" || id == "bring-to-front" || id == "send-to-back") {
    return selectedEntry(editor) != nullptr;
  }
  if (id == "clear") return hasAnnotations(editor.state.doc);
  if (id == "copy-text") return hasBackdrop(editor.state.doc);
  return true;
}

bool canCapture(const Editor& editor) {
  return editor.platform.shell;
}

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
  return !key.empty() && lower(event.key) == lower(key);
}

bool toolReady(const Editor& editor, std::string_view tool) {
  const ToolRow* row = toolRow(tool);
  return !row || row->needs != "backdrop" || hasBackdrop(editor.state.doc);
}

void arm(Editor& editor, std::string_view tool) {
  finishGesture(editor);
  if (!toolReady(editor, tool)) {
    say(editor, toolRow(tool)->unready);
    return;
  }
  editor.state.tool = tool;
  if (tool != "select") editor.state.selection.reset();
  paint(editor);
}

bool key(Editor& editor, const KeyEvent& event) {
  // Keys typed into the caret or a field of the page are text, never commands or tools.
  if (editor.textEditor.active() || event.fromField) return false;
  for (const CommandRow& command : COMMANDS) {
    // Paste arrives as the platform's paste event, not as a key.
    if (command.id == "paste-image" || command.keys == "none") continue;
    if (!offered(editor, command.id)) continue;
    if (!matches(command.keys, event, editor.platform.isMac)) continue;
    run(editor, command.id);
    return true;
  }
  // Backspace without a selection stays the platform's.
  if (event.key == "Backspace" && selectedEntry(editor)) {
    run(editor, "delete");
    return true;
  }
  const Modifiers& m = event.modifiers;
  if (m.ctrl || m.meta || m.alt) return false;
  const std::string letter = lower(event.key);
  // Toggles before tools: a letter claimed by both shows as a toggle rather than silently
  // arming a tool.
  for (const ToggleRow& toggle : TOGGLES) {
    if (toggle.keys == "none" || toggle.keys != letter) continue;
    toggleStyle(editor, toggle.id);
    return true;
  }
  for (const ToolRow& tool : TOOLS) {
    if (tool.key != letter) continue;
    arm(editor, tool.id);
    return true;
  }
  return false;
}

}  // namespace nestrel
