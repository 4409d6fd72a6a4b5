// The events nestrel sends the editor's page. A capture request ("nestrel://capture") is no
// longer one of them: nestrel captures itself, with or without an editor running.
#pragma once

namespace nestrel {

inline constexpr const char* EVENT_CAPTURED = "nestrel://captured";
inline constexpr const char* EVENT_CAPTURE_COPIED = "nestrel://capture-copied";
inline constexpr const char* EVENT_PRINT_KEY = "nestrel://print-key";
inline constexpr const char* EVENT_OPENED = "nestrel://opened";

}  // namespace nestrel
