// Commit and adopt.
#include "editor/repaint/commit.h"

#include <utility>

#include "editor/repaint/paint.h"

namespace nestrel {

void commit(Editor& editor, const Mutation& mutate) {
  // The change runs on a copy (image sources are shared, not copied), so that a change failing
  // half-way cannot leave a half-changed document behind an undo step that does not undo it.
  GraphicDocument next = editor.state.doc;
  mutate(next);
  // The document before the change goes into the history as it is, rather than as a second copy.
  editor.state.history.record(std::move(editor.state.doc));
  editor.state.doc = std::move(next);
  paint(editor);
}

}  // namespace nestrel
