// The spacing rule of capture requests.
#include "core/trigger_gate.h"

namespace nestrel {

bool TriggerGate::admit(Clock::time_point now) {
  if (last_ && now - *last_ < spacing_) return false;
  last_ = now;
  return true;
}

}  // namespace nestrel
