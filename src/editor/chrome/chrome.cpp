// Building the chrome from the structure and the catalogue, and bringing it up to date. The bar
// is sent as element trees, one per top-level child; the page's reconciler changes only the
// attributes that differ, so arming a tool touches two buttons.
#include "editor/chrome/chrome.h"

#include <cmath>
#include <cstdlib>

#include "editor/chrome/commands.h"
#include "editor/chrome/controls.h"
#include "editor/drawing/steps.h"
#include "editor/repaint/commit.h"
#include "generated/chrome.h"
#include "generated/icons.h"
#include "generated/surface.h"
#include "generated/vocabulary.h"
#include "model/numbers.h"
#include "svg/element.h"

namespace nestrel {

namespace {

using Trees = std::vector<std::pair<std::string, Element>>;

// Turns the structure's entries and the editor's state into element trees, encodes them as JSON
// and sends the page the children whose JSON differs from what it last got. buildChrome has to run
// first: it resets the ChromeShown record, asks whether dialogs can be modal and collects the
// items the groups draw from. Until then paintChrome leaves the bar and the confirmation alone.
// Input returns through numberChrome, slideChrome, confirmClosed and titleChanged, which update
// the state or the document.
Element element(std::string_view name) {
  Element e;
  e.name = name;
  return e;
}

// The icon of a symbol, or the label as words when there is no such icon. The button carries the
// name, so the icon is hidden from accessibility tools and never focusable.
void showIcon(Element& into, std::string_view symbol, std::string_view label) {
  const std::optional<std::string_view> path = iconPath(symbol);
  if (!path) {
    into.text = label;
    return;
  }
  Element svg = element("svg");
  svg.set("class", std::string("icon"));
  svg.set("viewBox", std::string("0 0 24 24"));
  svg.set("aria-hidden", std::string("true"));
  svg.set("focusable", std::string("false"));
  svg.append(element("path")).set("d", std::string(*path));
  into.append(std::move(svg));
}

// A tool without what it works on is shown disabled, and its tooltip says what it needs.
std::string titleOf(const Editor& editor, const ChromeItem& item) {
  if (item.kind != ItemKind::Tool || toolReady(editor, item.of)) return item.title;
  return item.title + " — " + std::string(toolRow(item.of)->unready);
}

Element button(const Editor& editor, const ChromeItem& item) {
  // Commands act once and have no on state, so they get no aria-pressed at all; tools, swatches
  // and toggles carry it as true or false.
  const bool pressable = item.kind != ItemKind::Command;
  const bool on = pressable && selected(editor, item);
  Element b = element("button");
  b.set("type", std::string("button"));
  b.set("class", on ? item.className + " on" : item.className);
  b.set("id", item.id);
  b.set("title", titleOf(editor, item));
  b.set("aria-label", item.label);
  // The same identifier that activateChrome looks up among the items.
  b.set("data-chrome", item.id);
  if (pressable) b.set("aria-pressed", std::string(on ? "true" : "false"));
  if (!item.background.empty()) b.set("style", "--swatch: " + item.background);
  if ((item.kind == ItemKind::Command && !enabled(editor, item.of)) ||
      (item.kind == ItemKind::Tool && !toolReady(editor, item.of))) {
    // In HTML the mere presence of this attribute disables a button, even with an empty value, so
    // an enabled button must not have it.
    b.set("disabled", std::string());
  }
  // Swatches have neither icon nor words and stay empty: their colour comes from the --swatch
  // property.
  if (!item.icon.empty() || !item.words.empty()) showIcon(b, item.icon, item.words);
  return b;
}

// An option of a tool is shown only while that tool is armed; everything else always.
bool shownNow(const Editor& editor, std::string_view tool) {
  return tool.empty() || editor.state.tool == tool;
}

// Draws from the items collected at start-up and keeps their order. An item belongs here when its
// group equals this entry's identifier, which collect filled in.
Element group(const Editor& editor, const SurfaceEntry& entry) {
  Element g = element("div");
  g.set("class", std::string("group"));
  g.set("role", std::string(entry.aria));
  g.set("aria-label", std::string(entry.name));
  g.set("id", "g-" + std::string(entry.id));
  for (const ChromeItem& item : editor.screen.chrome.items) {
    if (item.group == entry.id && shownNow(editor, item.tool)) g.append(button(editor, item));
  }
  return g;
}

// A value that is not finite becomes an empty attribute or text instead of a word such as "inf".
std::string numberText(double n) {
  return std::isfinite(n) ? fmt(n) : std::string();
}

// The structure gives a limit by name, and this finds its number. An unknown name throws, so no
// control is built with a limit missing. The number field uses it too.
double bound(std::string_view name) {
  const std::optional<double> value = sliderBound(name);
  if (!value)
    throw ChromeError("the slider is bounded by " + std::string(name) + ", which has no value");
  return *value;
}

Element slider(const Editor& editor, const SurfaceEntry& entry) {
  Element g = element("div");
  g.set("class", std::string("group slider-group"));
  g.set("role", std::string("group"));
  g.set("aria-label", std::string(entry.name));
  Element& input = g.append(element("input"));
  input.set("type", std::string("range"));
  input.set("class", std::string("slider"));
  input.set("id", std::string(entry.id));
  input.set("aria-label", std::string(entry.name));
  input.set("title", std::string(entry.name));
  input.set("min", numberText(bound(entry.min)));
  input.set("max", numberText(bound(entry.max)));
  input.set("step", numberText(bound(entry.step)));
  input.set("data-chrome", std::string(entry.id));
  Element& output = g.append(element("output"));
  output.set("class", std::string("slider-value"));
  output.set("for", std::string(entry.id));
  // The width is part of the tree as text, so a new width changes this group's JSON and sync sends
  // it. The input has no value attribute; paintBar sets the handle through the port.
  output.text = numberText(editor.state.width);
  return g;
}

// A field for a whole number, led by its entry's icon. Its live value is set through the port:
// an attribute would only give the value it starts from.
Element numberField(const SurfaceEntry& entry) {
  Element g = element("div");
  g.set("class", std::string("group number-group"));
  g.set("role", std::string("group"));
  g.set("aria-label", std::string(entry.name));
  // No label is passed, so a symbol without an icon leaves the group without text; the input below
  // still carries the name.
  showIcon(g, entry.symbol, {});
  Element& input = g.append(element("input"));
  input.set("type", std::string("number"));
  input.set("class", std::string("number"));
  input.set("id", std::string(entry.id));
  input.set("aria-label", std::string(entry.name));
  input.set("title", std::string(entry.name) + ": what the next click places; 1 starts again");
  input.set("min", numberText(bound(entry.min)));
  input.set("max", numberText(bound(entry.max)));
  input.set("step", numberText(bound(entry.step)));
  input.set("inputmode", std::string("numeric"));
  input.set("data-chrome", std::string(entry.id));
  return g;
}

// The confirmation's parts in the structure's order, which is also the focus order: the ×
// first, so that Enter pressed out of habit backs out rather than clears.
void confirmParts(const SurfaceEntry& entry, Element& into, bool named) {
  for (const SurfaceEntry& part : entry.children()) {
    if (part.role == "text") {
      into.append(element("p")).set("class", std::string("confirm-text"));
      into.children.back().text = part.name;
      continue;
    }
    if (part.role != "button") continue;
    // The name decides the answer: only a button called exactly "Close" cancels, and every other
    // button clears. Renaming that part in the structure would turn its answer into "clear-now".
    const bool close = part.name == "Close";
    Element b = element("button");
    b.set("type", std::string("button"));
    b.set("class", std::string(close ? "confirm-close" : "confirm-yes"));
    // Identifiers from the structure are given only in the modal form; the row inside the bar
    // leaves them off.
    if (named && !part.id.empty()) b.set("id", std::string(part.id));
    b.set("title", std::string(part.name));
    b.set("aria-label", std::string(part.name));
    b.set("data-chrome", std::string(close ? "clear-cancel" : "clear-now"));
    const SurfaceEntry* icon = nullptr;
    for (const SurfaceEntry& c : part.children()) {
      // With several icon children the last one is used.
      if (c.role == "icon") icon = &c;
    }
    if (icon) {
      showIcon(b, icon->symbol, part.name);
    } else {
      b.text = part.name;
    }
    into.append(std::move(b));
  }
}

// The confirmation as built: the modal dialog's entry, or the entry it names instead.
const SurfaceEntry& confirmEntry(const Editor& editor) {
  const SurfaceEntry* modal = surfaceEntry("confirm-clear");
  if (!modal) throw ChromeError("the interface has no Clear confirmation");
  if (editor.screen.chrome.modal) return *modal;
  const SurfaceEntry* instead = surfaceEntry(modal->instead);
  if (!instead) throw ChromeError("the interface has no confirmation to use instead of a dialog");
  return *instead;
}

Element confirmation(const Editor& editor) {
  const SurfaceEntry& entry = confirmEntry(editor);
  const bool modal = editor.screen.chrome.modal;
  Element c = element(modal ? "dialog" : "div");
  c.set("class", std::string(modal ? "confirm" : "confirm-inline"));
  c.set("id", std::string("confirm-clear"));
  if (!modal) c.set("role", std::string(entry.aria));
  c.set("aria-label", std::string(entry.name));
  // The inline row is always in the bar and is shown or hidden by this attribute, so opening it is
  // an ordinary change of its tree. The dialog is opened through the port in paintConfirm instead.
  if (!modal && !editor.state.confirming) c.set("hidden", std::string());
  confirmParts(entry, c, modal);
  return c;
}

// Flattens the structure into one list of keyed trees. Entries that are not controls or separators
// add no element of their own, only their children, in order.
void barTrees(const Editor& editor, const SurfaceEntry& entry, Trees& out) {
  // A separator is keyed by its place in the structure, so that an option appearing before it
  // does not make the page build it again.
  std::size_t place = 0;
  for (const SurfaceEntry& child : entry.children()) {
    // Counts every child, shown or not. In a list of group, number field and separator, the
    // separator is "sep-2" whether or not the field is visible.
    const std::size_t at = place++;
    if (!child.each.empty()) {
      out.emplace_back("g-" + std::string(child.id), group(editor, child));
    } else if (child.role == "separator") {
      Element sep = element("div");
      sep.set("class", std::string("sep"));
      sep.set("role", std::string(child.aria));
      sep.set("aria-orientation", std::string("vertical"));
      out.emplace_back("sep-" + std::to_string(at), std::move(sep));
    } else if (child.role == "slider") {
      out.emplace_back(std::string(child.id) + "-group", slider(editor, child));
    } else if (child.role == "number") {
      // A field that is not shown is left out of the list entirely, so its key is missing from the
      // next patch.
      if (shownNow(editor, child.tool)) {
        out.emplace_back(std::string(child.id) + "-group", numberField(child));
      }
    } else {
      barTrees(editor, child, out);
    }
  }
}

const SurfaceEntry& barEntry() {
  const SurfaceEntry* bar = surfaceEntry("bar");
  if (!bar) throw ChromeError("the interface has no toolbar");
  return *bar;
}

// Sends a region the trees that differ from what it shows.
void sync(Editor& editor, std::string_view region, const Trees& trees, ShownChildren& shown) {
  SourceTokens none;
  std::vector<ImageSource> unused;
  ShownChildren next;
  next.reserve(trees.size());
  for (const auto& [key, tree] : trees) next.emplace_back(key, encodeElement(tree, none, unused));
  // Equal means the same keys in the same order with the same JSON; then the page is not called at
  // all.
  if (next == shown) return;
  LayerPatch patch;
  // The patch names every child in its new order, and one whose JSON is unchanged carries null. If
  // a and b are shown and the next list is a, a changed b and a new c, it holds a with null, then
  // b and c with their JSON. A removed child is simply absent, and a pure reordering still sends a
  // patch.
  for (std::size_t i = 0; i < next.size(); ++i) {
    bool same = false;
    for (const auto& [key, json] : shown) {
      if (key == next[i].first) same = json == next[i].second;
    }
    patch.children.push_back(LayerChild{next[i].first, same ? nullptr : &next[i].second});
  }
  // The patch points at strings owned by next, so the page is told before next is moved into the
  // record.
  editor.ports.chrome.region(region, patch);
  shown = std::move(next);
}

void paintBar(Editor& editor) {
  ChromeShown& shown = editor.screen.chrome;
  Trees trees;
  barTrees(editor, barEntry(), trees);
  // Without modal dialogs the confirmation is the bar's last child and is compared and sent with
  // it.
  if (!shown.modal) trees.emplace_back("confirm-clear", confirmation(editor));
  sync(editor, "bar", trees, shown.bar);
  // The record is empty after a build, so the first paint always sends the width. This follows
  // sync, which puts the input on the page first.
  if (shown.slider != editor.state.width) {
    shown.slider = editor.state.width;
    editor.ports.chrome.slider("width", editor.state.width);
  }
  // The field is told the number each time it appears, and whenever the number changes.
  const SurfaceEntry* field = surfaceEntry("next-step");
  if (!field || !shownNow(editor, field->tool)) {
    // Forgetting the number is what makes it go out again. If the field showed 3, vanished with
    // its tool and returns with 3 still next, the new input has no value of its own and must be
    // told.
    shown.nextStep.reset();
  } else if (const std::string next = nextStepNumber(editor); shown.nextStep != next) {
    shown.nextStep = next;
    editor.ports.chrome.slider(field->id, std::strtod(next.c_str(), nullptr));
  }
}

void paintConfirm(Editor& editor) {
  ChromeShown& shown = editor.screen.chrome;
  // dialogOpen is what the page was last told, so a repaint while the dialog stays open or closed
  // sends nothing.
  if (!shown.modal || shown.dialogOpen == editor.state.confirming) return;
  shown.dialogOpen = editor.state.confirming;
  editor.ports.chrome.dialog("confirm-clear", shown.dialogOpen);
}

// The record is optional so that "nothing sent yet" differs from an empty text; the first call
// therefore always reaches the page.
template <typename Show>
void showIfChanged(std::optional<std::string>& shown, std::string_view now, Show show) {
  if (shown && *shown == now) return;
  shown = std::string(now);
  show(now);
}

// Walks the structure with the same tests as barTrees, so that what is collected matches what is
// drawn. A kind of control added to one needs its branch in the other.
void collect(const Editor& editor, const SurfaceEntry& entry, std::vector<ChromeItem>& items) {
  for (const SurfaceEntry& child : entry.children()) {
    if (!child.each.empty()) {
      for (ChromeItem& item : collection(editor, child.each)) {
        // The collection does not know where it is placed; group later finds its items by this
        // identifier.
        item.group = child.id;
        items.push_back(std::move(item));
      }
    } else if (child.role == "slider" || child.role == "number") {
      ChromeItem item;
      item.kind = child.role == "slider" ? ItemKind::Slider : ItemKind::Number;
      item.id = child.id;
      item.label = child.name;
      item.title = child.name;
      item.className = std::string(child.role);
      item.tool = child.tool;
      items.push_back(std::move(item));
    } else {
      collect(editor, child, items);
    }
  }
}

}  // namespace

std::string vocabularyLabel(const Platform& platform) {
  return std::string(platform.shell ? "shell" : "page") + " · graphic v0 · " +
         std::string(SOURCE.sha256.substr(0, 8));
}

std::string vocabularyTooltip() {
  return std::string(SOURCE.title) + " (" + std::string(SOURCE.status) + ")";
}

void buildChrome(Editor& editor) {
  for (const ChromeColour& c : CHROME) {
    editor.ports.theme.property("--c-" + std::string(c.token), c.colour);
  }
  for (const PaletteRow& p : PALETTE) {
    editor.ports.theme.property("--p-" + std::string(p.id), p.colour);
  }
  ChromeShown& shown = editor.screen.chrome;
  const SurfaceEntry& bar = barEntry();
  editor.ports.chrome.name("bar", bar.name);
  // Forgets all that the page was sent, so the paint at the end sends the bar in full. The modal
  // flag and the items are set after this, or they would be wiped.
  shown = ChromeShown{};
  shown.modal = editor.ports.chrome.modal();
  collect(editor, bar, shown.items);
  shown.built = true;
  if (shown.modal) {
    // The modal dialog is built once here, closed or not, and later paints only open and close it.
    // The flag must be known by now, since it selects the entry and the element.
    sync(editor, "dialogs", {{"confirm-clear", confirmation(editor)}}, shown.dialogs);
  }
  if (const SurfaceEntry* canvas = surfaceEntry("canvas")) {
    editor.ports.chrome.name("surface", canvas->name);
  }
  editor.ports.status.vocabulary(vocabularyLabel(editor.platform), vocabularyTooltip());
  // Comes last because the bar is first drawn here, from the items collected above.
  paintChrome(editor);
}

void paintChrome(Editor& editor) {
  Screen& screen = editor.screen;
  // A paint before the build still updates the status line and the pointer.
  if (screen.chrome.built) {
    paintBar(editor);
    paintConfirm(editor);
  }
  const ToolRow* tool = toolRow(editor.state.tool);
  showIfChanged(screen.title, editor.state.doc.title,
                [&](std::string_view t) { editor.ports.status.title(t); });
  showIfChanged(screen.hint, tool ? tool->hint : std::string_view{},
                [&](std::string_view h) { editor.ports.status.hint(h); });
  showIfChanged(screen.cursor, tool ? tool->cursor : std::string_view{"default"},
                [&](std::string_view c) { editor.ports.surface.cursor(c); });
}

// Accepts only the next step's field; any other identifier returns false and changes nothing.
bool numberChrome(Editor& editor, std::string_view id, double value) {
  if (id != "next-step") return false;
  chooseNextStep(editor, value);
  return true;
}

void slideChrome(Editor& editor, double value) {
  // The page already shows the value the handle moved to.
  editor.screen.chrome.slider = value;
  chooseWidth(editor, value);
}

void confirmClosed(Editor& editor) {
  // The page closed the dialog on its own, so both the record and the state are cleared. Clearing
  // only the state would make the repaint tell the page to close it again.
  editor.screen.chrome.dialogOpen = false;
  editor.state.confirming = false;
  paintChrome(editor);
}

void titleChanged(Editor& editor, std::string_view value) {
  // An emptied field still commits, with "Untitled" as the title.
  const std::string title = value.empty() ? "Untitled" : std::string(value);
  commit(editor, [&title](GraphicDocument& doc) { doc.title = title; });
}

}  // namespace nestrel
