// Commit and adopt.
#include "editor/commit.h"

#include <utility>

#include "editor/paint.h"

namespace nestrel {

void commit(Editor& editor, const Mutation& mutate) {
  // The change runs on a copy (image sources are shared, not copied), so that a change failing
  // half-way cannot leave a half-changed document behind an undo step that does not undo it.
  GraphicDocument next = editor.state.doc;
  mutate(next);
  editor.state.history.record(editor.state.doc);
  editor.state.doc = std::move(next);
  paint(editor);
}

}  // namespace nestrel
