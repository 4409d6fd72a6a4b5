// The tools' share of the pointer path. No tool draws yet: a press starts no drag, so the
// canvas only zooms and pans; each drawing tool adds its case to begin, during and end.
#include "editor/tools.h"

#include "editor/paint.h"
#include "editor/view.h"
#include "model/scene.h"

namespace nestrel {

std::optional<Drag> begin(Editor&, const PointerEvent&) {
  return std::nullopt;
}

void during(Editor&, Drag&, const PointerEvent&) {}

void end(Editor& editor, Drag, const PointerEvent&) {
  paint(editor);
}

void cancel(Editor& editor, const Drag& drag) {
  if (!drag.before) return;
  replace(editor.state.doc, drag.before->id, *drag.before);
  paintDocument(editor);
  paintOverlay(editor);
}

}  // namespace nestrel
