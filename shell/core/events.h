// The events the shell broadcasts to every open page.
#pragma once

namespace nestrel {

inline constexpr const char* EVENT_CAPTURE = "nestrel://capture";
inline constexpr const char* EVENT_CAPTURED = "nestrel://captured";
inline constexpr const char* EVENT_CAPTURE_COPIED = "nestrel://capture-copied";
inline constexpr const char* EVENT_PRINT_KEY = "nestrel://print-key";
inline constexpr const char* EVENT_OPENED = "nestrel://opened";

}  // namespace nestrel
