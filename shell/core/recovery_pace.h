// When the editor takes a recovery copy: soon after the last change, never much later than the
// first change not yet copied, and never for a document that has not changed since its copy.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace nestrel {

// A drawing session is a stream of changes: waiting for a pause keeps a copy from being taken
// per stroke, and the limit keeps a long session from waiting for ever. Both stay well inside the
// five seconds a change may go without a copy.
inline constexpr std::chrono::milliseconds RECOVERY_QUIET{1000};
inline constexpr std::chrono::milliseconds RECOVERY_LIMIT{4000};

class RecoveryPace {
 public:
  using Clock = std::chrono::steady_clock;

  // The document changed.
  void changed(Clock::time_point now);
  // When the next copy is due; none while nothing waits for one.
  std::optional<Clock::time_point> dueAt() const;
  // A copy of the document as it is now is being taken: every change so far is in it, and the
  // next change waits for a copy of its own.
  void taking();
  bool waiting() const { return first_.has_value(); }

 private:
  std::optional<Clock::time_point> first_;
  std::optional<Clock::time_point> last_;
};

// The fingerprint the editor program compares documents by: the text's length in UTF-16 code
// units and their 32-bit FNV-1a hash, "length:hash", as the page computes it over a string.
std::string documentFingerprint(const char16_t* text, std::size_t length);

}  // namespace nestrel
