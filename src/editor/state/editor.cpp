// A new editor holds the start state; nothing is shown until it is started.
#include "editor/state/editor.h"

#include "editor/text/text_editor.h"

namespace nestrel {

Editor::Editor(Ports ports, Platform platform)
    : state(startState()),
      platform(platform),
      ports(ports),
      textEditor(ports.caret, [this](std::string text, std::optional<Primitive> primitive) {
        finishText(*this, text, primitive);
      }) {}

}  // namespace nestrel
