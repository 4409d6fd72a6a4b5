/*
 * Drives the editor through its controls and checks the toolbar and dialogs it paints. Harness
 * stands in for the interface and records a region as a list of keyed trees, a tree being an array
 * of name, flat attribute list and content. The helpers at the top read those trees: buttons takes
 * a fresh copy of one group, byId picks a button from it and attribute reads a value. Tests act
 * through activateChrome, run, slideChrome or commit, which repaint by themselves; a test that
 * writes to the state directly calls paintChrome before it looks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support.h"
#include "editor/chrome/chrome.h"
#include "editor/chrome/commands.h"
#include "editor/repaint/commit.h"
#include "model/scene.h"

namespace nestrel {
namespace {

using editortest::Harness;

// The element of a group's child: [name, [attribute, value, ...], children or text].
const Json& child(const Json& tree, std::size_t index) {
  // The content has to be an array here, because array() is dereferenced without a test. For an
  // element that may hold text instead, ask childCount first, which gives 0.
  return (*tree.array())[2].array()->at(index);
}

// Looks a name up in the flat attribute list and returns a copy of its value, so the result
// outlives the tree it came from.
std::string attribute(const Json& tree, std::string_view name) {
  const JsonArray& attributes = *(*tree.array())[1].array();
  // Names and values alternate, so the loop steps by two. Writing the bound as i + 1 < size leaves
  // out a name without a value and is right for an empty list, where size - 1 would wrap.
  for (std::size_t i = 0; i + 1 < attributes.size(); i += 2) {
    if (*attributes[i].text() == name) return *attributes[i + 1].text();
  }
  // An attribute can be present with an empty value, as hidden is on the closed inline
  // confirmation, so absence needs a marker of its own.
  return "<absent>";
}

// Text content is no array and counts as no children, so buttons returns an empty list for such a
// group.
std::size_t childCount(const Json& tree) {
  const Json& content = (*tree.array())[2];
  return content.array() ? content.array()->size() : 0;
}

// The bar's buttons of a group as id -> the button's tree.
std::vector<Json> buttons(Harness& h, const std::string& group) {
  // The group is copied out of the parsed region, and its children are copied again below. The
  // result is a snapshot: after a repaint, call buttons again to see the change.
  const Json tree = h.chrome.parsed("bar").at(group);
  std::vector<Json> out;
  for (std::size_t i = 0; i < childCount(tree); ++i) out.push_back(child(tree, i));
  return out;
}

std::vector<std::string> idsOf(const std::vector<Json>& trees) {
  std::vector<std::string> out;
  for (const Json& t : trees) out.push_back(attribute(t, "id"));
  return out;
}

// Returns a pointer into the caller's vector, or null when no tree has the id. With a temporary
// vector the pointer holds only to the end of that full expression, which is enough for attribute
// because it returns a string by value.
const Json* byId(const std::vector<Json>& trees, std::string_view id) {
  for (const Json& t : trees) {
    if (attribute(t, "id") == id) return &t;
  }
  return nullptr;
}

// Pins the order of the keys as well as their names, so moving a group or a separator fails here
// even when its content is unchanged.
TEST(EditorChrome, TheBarInItsOrder) {
  Harness h;
  std::vector<std::string> keys;
  for (const auto& [key, json] : h.chrome.regions["bar"]) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"g-tools", "sep-1", "g-colours", "sep-3", "width-group",
                                            "sep-5", "g-toggles", "sep-8", "g-commands"}));
  EXPECT_EQ(h.chrome.names["bar"], "Tools and commands");
  EXPECT_EQ(h.chrome.names["surface"], "Artwork");
  EXPECT_EQ(idsOf(buttons(h, "g-tools")),
            (std::vector<std::string>{"select", "pen", "line", "arrow", "rect", "ellipse",
                                      "highlight", "text", "crop", "redact", "step"}));
  EXPECT_EQ(buttons(h, "g-colours").size(), 16u);
  EXPECT_EQ(idsOf(buttons(h, "g-toggles")), (std::vector<std::string>{"t-fill"}));
  EXPECT_EQ(idsOf(buttons(h, "g-commands")),
            (std::vector<std::string>{"undo", "redo", "delete", "clear", "duplicate",
                                      "bring-to-front", "send-to-back", "save", "open", "copy",
                                      "export-svg", "export-png", "zoom-fit"}));
  const Json group = h.chrome.parsed("bar").at("g-tools");
  EXPECT_EQ(attribute(group, "role"), "group");
  EXPECT_EQ(attribute(group, "aria-label"), "Tools");

  // The third platform flag turns on the desktop program's commands. They bring the 13 of the page
  // to 16, and settings and capture have to come last, in that order.
  Harness shell(Platform{false, false, true});
  const std::vector<Json> commands = buttons(shell, "g-commands");
  EXPECT_EQ(commands.size(), 16u);
  EXPECT_EQ(attribute(commands[commands.size() - 2], "id"), "settings");
  EXPECT_EQ(attribute(commands.back(), "id"), "capture");
}

// A title is the label followed by the shortcut in brackets, or the label alone where there is no
// shortcut, as with Clear and the swatches. The word on in a class marks the value armed at the
// start: the select tool and red.
TEST(EditorChrome, ButtonsCarryTheirNamesTooltipsAndContent) {
  struct Case {
    const char* group;
    const char* id;
    const char* label;
    const char* title;
    const char* className;
  };
  const Case cases[] = {
      {"g-tools", "select", "Select", "Select (v)", "tool on"},
      {"g-tools", "highlight", "Highlighter", "Highlighter (h)", "tool"},
      {"g-colours", "c-red", "Red", "Red", "swatch on"},
      {"g-colours", "c-paper", "Paper", "Paper", "swatch"},
      {"g-toggles", "t-fill", "Fill", "Fill (f)", "toggle"},
      {"g-commands", "redo", "Redo", "Redo (Ctrl+shift+z)", "command"},
      {"g-commands", "delete", "Delete", "Delete (Delete)", "command danger"},
      {"g-commands", "clear", "Clear", "Clear", "command"},
      {"g-commands", "bring-to-front", "Bring to front", "Bring to front (])", "command"},
      {"g-commands", "zoom-fit", "Fit", "Fit (0)", "command"},
      {"g-commands", "export-png", "Export as PNG", "Export as PNG (Ctrl+shift+e)", "command"},
  };
  Harness h;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The group is kept in a named vector because b points into it for the rest of the loop body.
    const std::vector<Json> group = buttons(h, c.group);
    const Json* b = byId(group, c.id);
    // ASSERT stops the test here, since the checks below dereference b.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(attribute(*b, "aria-label"), c.label);
    EXPECT_EQ(attribute(*b, "title"), c.title);
    EXPECT_EQ(attribute(*b, "class"), c.className);
    EXPECT_EQ(attribute(*b, "type"), "button");
  }
  const std::vector<Json> commands = buttons(h, "g-commands");
  // Words where there is no icon; an icon hidden from accessibility tools otherwise.
  EXPECT_EQ(*(*byId(commands, "export-svg")->array())[2].text(), "SVG");
  // A button with an icon holds an element as its first child, whereas export-svg above holds
  // plain text in the same place.
  const Json& icon = child(*byId(commands, "undo"), 0);
  EXPECT_EQ(*(*icon.array())[0].text(), "svg");
  EXPECT_EQ(attribute(icon, "aria-hidden"), "true");
  EXPECT_EQ(attribute(icon, "focusable"), "false");
  EXPECT_EQ(attribute(*byId(buttons(h, "g-colours"), "c-amber"), "style"), "--swatch: #ffb224");
  // Commands are no toggles: they report no pressed state.
  EXPECT_EQ(attribute(*byId(commands, "undo"), "aria-pressed"), "<absent>");
  EXPECT_EQ(attribute(*byId(buttons(h, "g-tools"), "pen"), "aria-pressed"), "false");

  // The second platform flag changes only the modifier in the tooltip: Ctrl becomes ⌘ and the
  // shift+z after it stays as it was.
  Harness mac(Platform{false, true, false});
  EXPECT_EQ(attribute(*byId(buttons(mac, "g-commands"), "redo"), "title"), "Redo (⌘+shift+z)");
  // The word none yields no shortcut text, and mod is spelled Ctrl when the flag is false.
  EXPECT_EQ(shortcut("none", false), std::nullopt);
  EXPECT_EQ(shortcut("mod+z", false), "Ctrl+z");
}

TEST(EditorChrome, ArmingAToolSendsOnlyTheToolsGroup) {
  Harness h;
  // A copy, not a reference: the region is updated by the repaint, and the comparison below needs
  // what it held earlier.
  const auto before = h.chrome.regions["bar"];
  const int sent = h.chrome.childrenSent;
  ASSERT_TRUE(activateChrome(*h.editor, "pen"));
  EXPECT_EQ(h.state().tool, "pen");
  EXPECT_EQ(h.chrome.childrenSent - sent, 1);
  const auto& after = h.chrome.regions["bar"];
  for (std::size_t i = 0; i < after.size(); ++i) {
    // Checks both directions at once. The stored text must be equal for each key but g-tools, and
    // must differ for g-tools. Entries are paired by index, so this relies on the keys keeping
    // their places.
    EXPECT_EQ(after[i].second == before[i].second, after[i].first != "g-tools") << after[i].first;
  }
  const std::vector<Json> tools = buttons(h, "g-tools");
  EXPECT_EQ(attribute(*byId(tools, "pen"), "class"), "tool on");
  EXPECT_EQ(attribute(*byId(tools, "pen"), "aria-pressed"), "true");
  EXPECT_EQ(attribute(*byId(tools, "select"), "class"), "tool");
  // A repaint that changes nothing sends nothing.
  const int patches = h.chrome.patches["bar"];
  paintChrome(*h.editor);
  EXPECT_EQ(h.chrome.patches["bar"], patches);
}

TEST(EditorChrome, CommandButtonsAreEnabledByTheirRules) {
  Harness h;
  // Parses the bar again on each call, so it reports the latest repaint. Being disabled is judged
  // by the attribute being there at all, whatever its value.
  auto disabled = [&](const char* id) {
    return attribute(*byId(buttons(h, "g-commands"), id), "disabled") != "<absent>";
  };
  for (const char* id :
       {"undo", "redo", "delete", "duplicate", "bring-to-front", "send-to-back", "clear"}) {
    EXPECT_TRUE(disabled(id)) << id;
  }
  EXPECT_FALSE(disabled("save"));
  // The commit repaints by itself, so undo and clear are enabled straight away. The placed square
  // is not selected, which is why delete stays disabled.
  commit(*h.editor, [](GraphicDocument& doc) { place(doc, editortest::square(10)); });
  EXPECT_FALSE(disabled("undo"));
  EXPECT_FALSE(disabled("clear"));
  EXPECT_TRUE(disabled("delete"));
  // Writing the selection into the state repaints nothing, so the buttons follow only after
  // paintChrome. The first shape of an empty document is a1.
  h.state().selection = "a1";
  paintChrome(*h.editor);
  EXPECT_FALSE(disabled("delete"));
  EXPECT_FALSE(disabled("send-to-back"));
  ASSERT_TRUE(activateChrome(*h.editor, "undo"));
  EXPECT_TRUE(disabled("undo"));
  EXPECT_FALSE(disabled("redo"));
  // Undo also drops the selection, so delete goes back to disabled along with undo.
  EXPECT_TRUE(disabled("delete"));
}

TEST(EditorChrome, SwatchesToggleAndSlider) {
  Harness h;
  EXPECT_EQ(h.chrome.sliders["width"], 3);
  ASSERT_TRUE(activateChrome(*h.editor, "c-blue"));
  EXPECT_EQ(h.state().colour, "#0091ff");
  EXPECT_EQ(attribute(*byId(buttons(h, "g-colours"), "c-blue"), "aria-pressed"), "true");
  EXPECT_EQ(attribute(*byId(buttons(h, "g-colours"), "c-red"), "class"), "swatch");
  ASSERT_TRUE(activateChrome(*h.editor, "t-fill"));
  EXPECT_TRUE(h.state().filled);
  EXPECT_EQ(attribute(*byId(buttons(h, "g-toggles"), "t-fill"), "class"), "toggle on");
  // Each step of the slider shows at once and records nothing.
  for (double w = 4; w <= 7; ++w) {
    // The group's child 0 is the slider and child 1 its readout. The readout shows whole numbers,
    // hence the cast: std::to_string on the double 4 would give 4.000000.
    slideChrome(*h.editor, w);
    EXPECT_EQ(h.state().width, w);
    const Json group = h.chrome.parsed("bar").at("width-group");
    EXPECT_EQ(*(*child(group, 1).array())[2].text(), std::to_string(static_cast<int>(w)));
  }
  EXPECT_FALSE(h.state().history.canUndo());
  const Json input = child(h.chrome.parsed("bar").at("width-group"), 0);
  EXPECT_EQ(attribute(input, "min"), "1");
  EXPECT_EQ(attribute(input, "max"), "24");
  EXPECT_EQ(attribute(input, "step"), "1");
  EXPECT_EQ(attribute(input, "aria-label"), "Stroke width");
  // The width set elsewhere reaches the slider.
  h.state().width = 12;
  paintChrome(*h.editor);
  EXPECT_EQ(h.chrome.sliders["width"], 12);
  EXPECT_FALSE(activateChrome(*h.editor, "no-such-control"));
}

TEST(EditorChrome, TheModalConfirmation) {
  Harness h;
  const Json dialog = h.chrome.parsed("dialogs").at("confirm-clear");
  EXPECT_EQ(*(*dialog.array())[0].text(), "dialog");
  EXPECT_EQ(attribute(dialog, "aria-label"), "Clear every annotation?");
  // The × first, then the text, then Clear.
  EXPECT_EQ(attribute(child(dialog, 0), "id"), "confirm-clear-close");
  EXPECT_EQ(attribute(child(dialog, 0), "class"), "confirm-close");
  EXPECT_EQ(attribute(child(dialog, 0), "aria-label"), "Close");
  EXPECT_EQ(attribute(child(dialog, 1), "class"), "confirm-text");
  EXPECT_EQ(attribute(child(dialog, 2), "id"), "confirm-clear-yes");
  EXPECT_EQ(*(*child(dialog, 2).array())[2].text(), "Clear");
  // With a modal dialog the confirmation lives in the dialogs region, so the bar still ends with
  // its commands.
  EXPECT_EQ(h.chrome.regions["bar"].back().first, "g-commands");

  // Clear asks only when there is an annotation to remove, so one is placed first.
  commit(*h.editor, [](GraphicDocument& doc) { place(doc, editortest::square(10)); });
  ASSERT_TRUE(activateChrome(*h.editor, "clear"));
  EXPECT_TRUE(h.chrome.dialogs["confirm-clear"]);
  // Escape on the modal dialog closes it by itself; the state follows.
  confirmClosed(*h.editor);
  EXPECT_FALSE(h.state().confirming);
  // The confirmation has just been closed, so it is opened again before each further way out is
  // tried: first cancel, which keeps the square, then clear-now, which removes it.
  activateChrome(*h.editor, "clear");
  ASSERT_TRUE(activateChrome(*h.editor, "clear-cancel"));
  EXPECT_FALSE(h.chrome.dialogs["confirm-clear"]);
  EXPECT_EQ(h.state().doc.scene.size(), 1u);
  activateChrome(*h.editor, "clear");
  ASSERT_TRUE(activateChrome(*h.editor, "clear-now"));
  EXPECT_FALSE(h.chrome.dialogs["confirm-clear"]);
  EXPECT_TRUE(h.state().doc.scene.empty());
}

// The last Harness argument takes the modal dialog away. The confirmation then sits in the bar
// throughout and is shown or hidden by its hidden attribute.
TEST(EditorChrome, TheInlineConfirmationWithoutAModalDialog) {
  Harness h(Platform{}, {0, 48, 1000, 700}, false);
  EXPECT_TRUE(h.chrome.regions["dialogs"].empty());
  auto inline_ = [&] { return h.chrome.parsed("bar").at("confirm-clear"); };
  EXPECT_EQ(attribute(inline_(), "class"), "confirm-inline");
  EXPECT_EQ(attribute(inline_(), "hidden"), "");
  // The modal form starts with a close button that has an id; here the first child has none and
  // the question comes second.
  EXPECT_EQ(attribute(child(inline_(), 0), "id"), "<absent>");
  EXPECT_EQ(*(*child(inline_(), 1).array())[2].text(), "Clear every annotation?");
  commit(*h.editor, [](GraphicDocument& doc) { place(doc, editortest::square(10)); });
  run(*h.editor, "clear");
  EXPECT_EQ(attribute(inline_(), "hidden"), "<absent>");
  // Deselect closes an open confirmation, so the inline form has a way out without a dialog to
  // close.
  run(*h.editor, "deselect");
  EXPECT_EQ(attribute(inline_(), "hidden"), "");
}

TEST(EditorChrome, AnUnknownCollectionIsRefused) {
  Harness h;
  try {
    collection(*h.editor, "stickers");
    // Reached only when collection returns normally. An exception of another type passes the catch
    // below and fails the test in the framework.
    FAIL() << "no error";
  } catch (const ChromeError& e) {
    EXPECT_STREQ(e.what(),
                 "the interface repeats over stickers, which this application has no collection "
                 "for");
  }
}

}  // namespace
}  // namespace nestrel
