// The state an editor starts from.
#include "editor/state/state.h"

#include "generated/catalogue.h"
#include "generated/defaults.h"
#include "model/scene.h"

namespace nestrel {

State startState() {
  State state;
  state.doc = newDocument();
  state.colour = std::string(PALETTE.front().colour);
  state.width = DEFAULTS.strokeWidth;
  state.filled = DEFAULTS.filled;
  return state;
}

}  // namespace nestrel
