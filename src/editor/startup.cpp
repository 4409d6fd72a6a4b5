// Start-up and resizing.
#include "editor/startup.h"

#include "editor/chrome.h"
#include "editor/messages.h"
#include "editor/paint.h"
#include "editor/view.h"
#include "generated/catalogue.h"

namespace nestrel {

std::string welcome() {
  return "nestrel — " + std::to_string(TOOLS.size()) +
         " tools, and the document you are editing is a @vocab/graphic/v0 document";
}

void start(Editor& editor) {
  // The page may build the chrome first, to measure the canvas the bar leaves before the fit.
  if (!editor.screen.chrome.built) buildChrome(editor);
  editor.started = true;
  fit(editor);
  say(editor, welcome());
}

void resize(Editor& editor, const CanvasBox& canvas) {
  editor.canvas = canvas;
  if (editor.started) paint(editor);
}

}  // namespace nestrel
