// The pace of recovery copies, and the fingerprint that tells whether a copy is needed at all.
#include "core/recovery_pace.h"

#include <algorithm>
#include <cstdint>

namespace nestrel {

void RecoveryPace::changed(Clock::time_point now) {
  if (!first_) first_ = now;
  last_ = now;
}

std::optional<RecoveryPace::Clock::time_point> RecoveryPace::dueAt() const {
  if (!first_) return std::nullopt;
  return std::min(*last_ + RECOVERY_QUIET, *first_ + RECOVERY_LIMIT);
}

void RecoveryPace::taking() {
  first_.reset();
  last_.reset();
}

std::string documentFingerprint(const char16_t* text, std::size_t length) {
  std::uint32_t hash = 0x811c9dc5u;
  for (std::size_t i = 0; i < length; ++i) {
    hash ^= static_cast<std::uint32_t>(text[i]);
    hash *= 16777619u;
  }
  return std::to_string(length) + ":" + std::to_string(hash);
}

}  // namespace nestrel
