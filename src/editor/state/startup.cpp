// Start-up and resizing.
#include "editor/state/startup.h"

#include "editor/chrome/chrome.h"
#include "editor/chrome/messages.h"
#include "editor/repaint/paint.h"
#include "editor/repaint/view.h"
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
