// Clear, asked first.
#include "editor/chrome/clear.h"

#include "editor/chrome/chrome.h"
#include "editor/chrome/messages.h"
#include "editor/repaint/commit.h"
#include "model/scene.h"

namespace nestrel {

// Puts a confirmation between the clear command and the loss of the annotations. clearCommand only
// raises the confirming flag, and clearCancel or clearNow lowers it again; a scene holding nothing
// but its backdrop never raises it.
bool hasAnnotations(const GraphicDocument& doc) {
  for (const Primitive& entry : doc.scene) {
    if (!isBackdrop(doc, &entry)) return true;
  }
  return false;
}

void clearCommand(Editor& editor) {
  if (!hasAnnotations(editor.state.doc)) return;
  editor.state.confirming = true;
  paintChrome(editor);
}

void clearCancel(Editor& editor) {
  editor.state.confirming = false;
  paintChrome(editor);
}

void clearNow(Editor& editor) {
  editor.state.confirming = false;
  // The selection may name an entry the commit is about to remove, so it is dropped first.
  editor.state.selection.reset();
  commit(editor, [](GraphicDocument& doc) { clearAnnotations(doc); });
  say(editor, "cleared — the picture underneath is still there, and undo brings the rest back");
}

}  // namespace nestrel
