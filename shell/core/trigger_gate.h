// Spacing of the capture requests from the global triggers: a burst of key presses asks the
// editor for one capture, not for a queue of them.
#pragma once

#include <chrono>
#include <optional>

namespace nestrel {

// A capture takes longer than this to put its overlay up; a request sooner than that after the
// one before would only photograph the desktop again and then be refused by the overlay.
inline constexpr std::chrono::milliseconds CAPTURE_REQUEST_SPACING{300};

class TriggerGate {
 public:
  using Clock = std::chrono::steady_clock;

  explicit TriggerGate(std::chrono::milliseconds spacing = CAPTURE_REQUEST_SPACING)
      : spacing_(spacing) {}

  // Whether a trigger at `now` asks for a capture: the first does, and then the first one at
  // least the spacing after the last that did. Refused triggers do not push the next one back.
  bool admit(Clock::time_point now);

 private:
  std::chrono::milliseconds spacing_;
  std::optional<Clock::time_point> last_;
};

}  // namespace nestrel
