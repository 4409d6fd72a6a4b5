// Placeholder until the caret exists.
#include "editor/text_editor.h"

#include "editor/messages.h"

namespace nestrel {

void openTextEditor(Editor& editor, Point, const std::optional<std::string>&) {
  say(editor, "text editing is not available yet", MessageKind::Warn);
}

}  // namespace nestrel
