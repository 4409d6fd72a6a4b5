// The bar's collections: one item per catalogue row, and what each item's state and click are.
#include <string>

#include "editor/chrome/chrome.h"
#include "editor/chrome/commands.h"
#include "editor/chrome/controls.h"
#include "editor/host/host_bridge.h"

namespace nestrel {

namespace {

// Turns the generated catalogue rows into ChromeItems and gives those items their behaviour. The
// collections run while the chrome is built, and the structure's group is added to each item
// afterwards. From then on an item's kind and its of value decide everything: selected compares
// them with the state for drawing, and activateChrome uses them to pick the action when the page
// reports an identifier.
const bool* toggleField(const State& state, std::string_view field) {
  if (field == "filled") return &state.filled;
  if (field == "solidRedaction") return &state.solidRedaction;
  return nullptr;
}

std::string titled(std::string_view label, const std::optional<std::string>& keys) {
  std::string out(label);
  // Tools and toggles pass their key as written, which may be "none", so that word is tested here
  // as well as in shortcut. "Fill" with "F" gives "Fill (F)".
  if (keys && *keys != "none") out += " (" + *keys + ")";
  return out;
}

}  // namespace

std::optional<std::string> shortcut(std::string_view binding, bool isMac) {
  if (binding == "none") return std::nullopt;
  std::string out(binding);
  // "mod+shift+z" becomes "Ctrl+shift+z", or "⌘+shift+z" on a Mac.
  const std::size_t mod = out.find("mod");
  if (mod != std::string::npos) out.replace(mod, 3, isMac ? "⌘" : "Ctrl");
  return out;
}

std::vector<const CommandRow*> barCommands(const Editor& editor) {
  std::vector<const CommandRow*> rows;
  for (const CommandRow& row : COMMANDS) {
    if (row.id == "deselect" || row.id == "paste-image") continue;
    // These three depend on what the host offers and are left out of the bar, not shown disabled.
    if (row.id == "capture" && !canCapture(editor)) continue;
    if (row.id == "copy-text" && !can(editor, "read-text")) continue;
    if (row.id == "settings" && !can(editor, "settings")) continue;
    rows.push_back(&row);
  }
  return rows;
}

std::vector<ChromeItem> collection(const Editor& editor, std::string_view name) {
  std::vector<ChromeItem> items;
  if (name == "tools") {
    for (const ToolRow& t : TOOLS) {
      // The values follow the order of ChromeItem's fields, so a field inserted there shifts them.
      // The last two, group and tool, stay empty here.
      items.push_back({ItemKind::Tool, std::string(t.id), std::string(t.id), std::string(t.label),
                       titled(t.label, std::string(t.key)), "tool", std::string(t.icon),
                       std::string(t.label), ""});
    }
  } else if (name == "palette") {
    for (const PaletteRow& p : PALETTE) {
      // The of value is the colour itself, not the palette identifier, because the state holds the
      // armed colour and is compared with it.
      items.push_back({ItemKind::Swatch, "c-" + std::string(p.id), std::string(p.colour),
                       std::string(p.label), std::string(p.label), "swatch", "", "",
                       std::string(p.colour)});
    }
  } else if (name == "toggles") {
    for (const ToggleRow& t : TOGGLES) {
      // The prefix keeps toggles apart from tools and commands, since activateChrome takes the
      // first item whose identifier matches.
      items.push_back({ItemKind::Toggle, "t-" + std::string(t.id), std::string(t.id),
                       std::string(t.label), titled(t.label, std::string(t.keys)), "toggle",
                       std::string(t.icon), std::string(t.label), "", "",
                       t.tool == "none" ? "" : std::string(t.tool)});
    }
  } else if (name == "commands") {
    for (const CommandRow* c : barCommands(editor)) {
      // A command without words of its own falls back to its label if its icon is missing.
      const std::string_view words = c->words == "none" ? c->label : c->words;
      items.push_back({ItemKind::Command, std::string(c->id), std::string(c->id),
                       std::string(c->label),
                       titled(c->label, shortcut(c->keys, editor.platform.isMac)),
                       c->id == "delete" ? "command danger" : "command", std::string(c->icon),
                       std::string(words), ""});
    }
  } else {
    throw ChromeError("the interface repeats over " + std::string(name) +
                      ", which this application has no collection for");
  }
  return items;
}

bool selected(const Editor& editor, const ChromeItem& item) {
  const State& state = editor.state;
  switch (item.kind) {
    case ItemKind::Tool:
      return state.tool == item.of;
    case ItemKind::Swatch:
      return state.colour == item.of;
    case ItemKind::Toggle:
      for (const ToggleRow& t : TOGGLES) {
        if (t.id != item.of) continue;
        const bool* field = toggleField(state, t.field);
        // A toggle whose field is not known to toggleField counts as off.
        return field && *field;
      }
      return false;
    case ItemKind::Command:
    case ItemKind::Slider:
    case ItemKind::Number:
      return false;
  }
  return false;
}

bool activateChrome(Editor& editor, std::string_view id) {
  // The confirmation's buttons are not among the items, so their answers are handled before the
  // search.
  if (id == "clear-cancel" || id == "clear-now") return run(editor, id);
  for (const ChromeItem& item : editor.screen.chrome.items) {
    if (item.id != id) continue;
    // The item is copied out: what it runs may rebuild the items.
    const ChromeItem chosen = item;
    switch (chosen.kind) {
      case ItemKind::Tool:
        arm(editor, chosen.of);
        return true;
      case ItemKind::Swatch:
        chooseColour(editor, chosen.of);
        return true;
      case ItemKind::Toggle:
        toggleStyle(editor, chosen.of);
        return true;
      case ItemKind::Command:
        return run(editor, chosen.of);
      // These need a value as well as an identifier and arrive through slideChrome and
      // numberChrome.
      case ItemKind::Slider:
      case ItemKind::Number:
        return false;
    }
  }
  return false;
}

}  // namespace nestrel
