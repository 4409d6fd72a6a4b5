// Placeholder until cropping exists.
#include "editor/crop.h"

#include "editor/messages.h"

namespace nestrel {

void cropTo(Editor& editor, const Box&) {
  say(editor, "cropping is not available yet", MessageKind::Warn);
}

}  // namespace nestrel
