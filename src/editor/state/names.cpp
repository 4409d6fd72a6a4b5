// The names the page and the console know the editor's enumerations by.
#include "editor/state/events.h"
#include "editor/state/ports.h"

namespace nestrel {

// Turns enumerators into string literals, so the returned views stay valid for the whole run; the
// switches have no default, which lets a compiler warn when a new enumerator lacks a case.
std::string_view phaseName(PointerPhase phase) {
  switch (phase) {
    case PointerPhase::Down:
      return "down";
    case PointerPhase::Move:
      return "move";
    case PointerPhase::Up:
      return "up";
    case PointerPhase::Cancel:
      return "cancel";
    case PointerPhase::Leave:
      return "leave";
    case PointerPhase::DoubleClick:
      return "dblclick";
  }
  // Only a value outside the enumerators gets here, such as a cast integer; flowing off the end
  // would be undefined.
  return "down";
}

std::string_view kindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::Info:
      return "info";
    case MessageKind::Warn:
      return "warn";
    case MessageKind::Bad:
      return "bad";
  }
  return "info";
}

std::string_view layerName(LayerId layer) {
  switch (layer) {
    case LayerId::Art:
      return "art";
    case LayerId::Ghost:
      return "ghost";
    case LayerId::Hit:
      return "hit";
    case LayerId::Overlay:
      return "overlay";
  }
  return "art";
}

}  // namespace nestrel
