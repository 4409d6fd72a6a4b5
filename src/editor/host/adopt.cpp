// Adopting a loaded document as one undo step.
#include "editor/host/adopt.h"

#include <utility>

#include "editor/chrome/messages.h"
#include "editor/drawing/gestures.h"
#include "editor/repaint/paint.h"
#include "editor/repaint/view.h"

namespace nestrel {

namespace {

// What arrived, told from the document as it now stands.
void tell(Editor& editor, const LoadResult& result, const GraphicDocument& doc) {
  const std::string name = result.name.value_or("");
  if (result.kind == "graphic") {
    say(editor, "opened " + name);
  } else if (result.kind == "converted") {
    std::string text = "converted " + name + ": " + std::to_string(doc.scene.size()) +
                       " primitives, " + std::to_string(doc.styles.size()) + " styles";
    if (!doc.paints.empty()) text += ", " + std::to_string(doc.paints.size()) + " paint servers";
    say(editor, text + " — all editable");
  } else if (result.kind == "embedded") {
    say(editor,
        name + " is embedded and not editable, because it carries " + result.why.value_or(""),
        MessageKind::Warn);
  } else {
    say(editor, "ready to annotate");
  }
}

}  // namespace

void adopt(Editor& editor, LoadResult result, std::optional<std::string> fileRef) {
  // A gesture begun on the old document ends on it, one step the undo goes back through.
  finishGesture(editor);
  State& state = editor.state;
  // The document being replaced goes into the history as it is; a copy of one of many
  // thousands of entries would cost as much as reading the new one.
  state.history.record(std::move(state.doc));
  state.doc = std::move(result.doc);
  state.selection.reset();
  // A restart of the step numbers counted identifiers of the document that has gone.
  state.stepRestart.reset();
  state.fileHandle = std::move(fileRef);
  fit(editor);
  tell(editor, result, state.doc);
}

void announce(Editor& editor, const LoadResult& result) {
  tell(editor, result, result.doc);
}

void sayOpenFailed(Editor& editor, const Failure& failure) {
  say(editor, (failure.name == REFUSAL ? "refused: " : "could not open that: ") + failure.message,
      MessageKind::Bad);
}

void openFile(Editor& editor, const IncomingFile& file) {
  load(editor, file,
       {[&editor](LoadResult result) { adopt(editor, std::move(result)); },
        [&editor](const Failure& failure) { sayOpenFailed(editor, failure); }});
}

}  // namespace nestrel
