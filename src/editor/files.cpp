// Placeholder until the file commands and the host bridge exist.
#include "editor/files.h"

#include <string>

#include "editor/messages.h"

namespace nestrel {

namespace {
// Each command below comes down to this one warning. `what` opens the sentence, so "export svg"
// reads "export svg is not available yet"; it becomes a string first because a view cannot be
// joined with +.
void notYet(Editor& editor, std::string_view what) {
  say(editor, std::string(what) + " is not available yet", MessageKind::Warn);
}
}  // namespace

void openCommand(Editor& editor) {
  notYet(editor, "open");
}
void saveCommand(Editor& editor) {
  notYet(editor, "save");
}
void exportSvgCommand(Editor& editor) {
  notYet(editor, "export svg");
}
void exportPngCommand(Editor& editor) {
  notYet(editor, "export png");
}
void copyCommand(Editor& editor) {
  notYet(editor, "copy");
}
void pasteImageCommand(Editor& editor) {
  notYet(editor, "paste");
}
void captureCommand(Editor& editor) {
  notYet(editor, "capture");
}

}  // namespace nestrel
