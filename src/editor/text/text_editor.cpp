// Labels, and the caret's share of the editor: opening it, following the view, finishing it.
#include "editor/text/text_editor.h"

#include <algorithm>
#include <utility>

#include "editor/drawing/tool_styles.h"
#include "editor/repaint/commit.h"
#include "editor/repaint/paint.h"
#include "editor/repaint/view.h"
#include "editor/text/labels.h"
#include "geometry/text.h"
#include "model/scene.h"

namespace nestrel {

namespace {

// The caret's baseline in pixels from the surface's corner, which is the canvas's corner.
Point caretPoint(const Editor& editor) {
  const Point screen = toScreen(editor, editor.textEditor.lastPoint);
  return {screen.x - editor.canvas.left, screen.y - editor.canvas.top};
}

}  // namespace

void openTextEditor(Editor& editor, Point at, const std::optional<std::string>& label) {
  TextEditor& caret = editor.textEditor;
  std::string initial;
  std::optional<Primitive> edited;
  if (label) {
    const Primitive* entry = find(editor.state.doc, *label);
    if (!entry || !isLabel(*entry)) return;
    const std::vector<Primitive> runs = labelRuns(*entry);
    // An edited label keeps its own size, and the caret opens at its first run's x and topmost
    // baseline wherever the pointer was.
    double top = runs.front().y.value_or(0);
    for (const Primitive& run : runs) top = std::min(top, run.y.value_or(0));
    const double size = runs.front().size.value_or(DEFAULTS.fontSize);
    initial = labelText(runs, size);
    caret.lastSize = size;
    caret.lastPoint = {runs.front().x.value_or(0), top};
    edited = *entry;
  } else {
    caret.lastSize = textSize(editor.state);
    caret.lastPoint = at;
  }
  caret.open(caretPoint(editor), caret.lastSize, editor.state.view.scale, editor.state.colour,
             std::move(initial), std::move(edited));
}

std::optional<Primitive> writeLabel(GraphicDocument& doc, Point point, std::string_view text,
                                    double size, const std::string& colour,
                                    const std::optional<std::string>& old) {
  std::vector<Primitive> runs = makeLabel(point.x, point.y, text, size);
  if (old) remove(doc, *old);
  if (runs.empty()) return std::nullopt;
  const Style style = textStyle(colour);
  if (runs.size() == 1) return place(doc, runs.front(), style);
  std::vector<Placement> children;
  children.reserve(runs.size());
  for (Primitive& run : runs) children.emplace_back(std::move(run), style);
  return placeGroup(doc, children);
}

void finishText(Editor& editor, const std::string& text, const std::optional<Primitive>& label) {
  State& state = editor.state;
  const TextEditor& caret = editor.textEditor;
  const Point point = caret.lastPoint;
  const double size = caret.lastSize;
  if (label) {
    // A rewrite rather than a change in place, since the number of lines may have changed: new
    // identifiers, at the front, in the armed colour, upright. An emptied label is deleted.
    std::optional<std::string> old;
    if (find(state.doc, label->id)) old = label->id;
    std::optional<Primitive> written;
    commit(editor, [&](GraphicDocument& doc) {
      written = writeLabel(doc, point, text, size, state.colour, old);
    });
    state.selection.reset();
    if (written) state.selection = written->id;
    paint(editor);
    return;
  }
  // New text that holds nothing places nothing and leaves the text tool armed.
  if (makeLabel(point.x, point.y, text, size).empty()) return;
  std::optional<Primitive> written;
  commit(editor,
         [&](GraphicDocument& doc) { written = writeLabel(doc, point, text, size, state.colour); });
  // A tool that ends with a confirmation hands back to select, so the next press on the words
  // just typed picks them up instead of starting another text.
  state.tool = "select";
  state.selection = written->id;
  paint(editor);
}

bool caretKey(Editor& editor, const KeyEvent& event, bool composing) {
  TextEditor& caret = editor.textEditor;
  if (!caret.active() || composing) return false;
  const bool finishes = event.key == "Escape" ||
                        (event.key == "Enter" && (event.modifiers.ctrl || event.modifiers.meta));
  if (!finishes) return false;
  caret.commit();
  return true;
}

void caretInput(Editor& editor, std::string_view text) {
  editor.textEditor.input(text);
}

void caretBlurred(Editor& editor) {
  editor.textEditor.commit();
}

void paintCaret(Editor& editor) {
  TextEditor& caret = editor.textEditor;
  if (!caret.active()) return;
  caret.follow(caretPoint(editor), editor.state.view.scale);
}

}  // namespace nestrel
