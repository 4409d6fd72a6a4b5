// Delete, duplicate and z-order: each does nothing without a selection.
#include "editor/chrome/arrange.h"

#include <string>

#include "editor/drawing/markers.h"
#include "editor/drawing/steps.h"
#include "editor/repaint/commit.h"
#include "geometry/transforms.h"
#include "model/scene.h"

namespace nestrel {

namespace {

// How far a duplicate lands from its original, in document units: far enough to be seen and
// grabbed apart from it.
constexpr double DUPLICATE_OFFSET = 8;

template <typename Change>
void onSelection(Editor& editor, Change change) {
  const Primitive* entry = selectedEntry(editor);
  if (!entry) return;
  const std::string id = entry->id;
  commit(editor, [&](GraphicDocument& doc) { change(doc, id); });
}

}  // namespace

const Primitive* selectedEntry(const Editor& editor) {
  const State& state = editor.state;
  return state.selection ? find(state.doc, *state.selection) : nullptr;
}

void deleteSelection(Editor& editor) {
  const Primitive* entry = selectedEntry(editor);
  if (!entry) return;
  const std::string id = entry->id;
  editor.state.selection.reset();
  commit(editor, [&](GraphicDocument& doc) { remove(doc, id); });
}

void duplicateSelection(Editor& editor) {
  const Primitive* entry = selectedEntry(editor);
  if (!entry) return;
  Primitive original = *entry;
  // A copy of a step marker is the next step: a second marker of the same number would collide
  // without anyone having asked for it.
  if (markerNumber(original, editor.state.doc)) {
    settleRestart(editor.state);
    original = renumbered(original, nextStepNumber(editor));
  }
  std::string copyId;
  commit(editor, [&](GraphicDocument& doc) {
    copyId = placeCopy(doc, move(original, DUPLICATE_OFFSET, DUPLICATE_OFFSET)).id;
    // Selected before the commit repaints, so that the overlay is drawn around the copy; the
    // change cannot fail after this point.
    editor.state.selection = copyId;
  });
}

void bringToFront(Editor& editor) {
  onSelection(editor, [](GraphicDocument& doc, const std::string& id) { toFront(doc, id); });
}

void sendToBack(Editor& editor) {
  onSelection(editor, [](GraphicDocument& doc, const std::string& id) { toBack(doc, id); });
}

}  // namespace nestrel
