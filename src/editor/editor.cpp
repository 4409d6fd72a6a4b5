// A new editor holds the start state; nothing is shown until it is started.
#include "editor/editor.h"

namespace nestrel {

Editor::Editor(Ports ports, Platform platform)
    : state(startState()), platform(platform), ports(ports) {}

}  // namespace nestrel
