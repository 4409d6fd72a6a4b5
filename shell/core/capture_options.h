// How a capture asked for on the command line is taken: at once or after a countdown, through the
// overlay or straight from the last region.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nestrel {

inline constexpr std::string_view DELAY_ARGUMENT = "--delay";
inline constexpr std::string_view LAST_REGION_ARGUMENT = "--last-region";
inline constexpr int DELAY_LIMIT = 60;

struct CaptureOptions {
  int delaySeconds = 0;     // 0: at once
  bool lastRegion = false;  // the remembered region, without the overlay
  bool operator==(const CaptureOptions&) const = default;
};

// "--delay SECONDS" or "--delay=SECONDS" (a whole number from 1 to 60) and "--last-region", after
// the program's path, beside "--capture". Throws std::invalid_argument with the message for the
// person when a delay is no such number, or when either is given without "--capture".
CaptureOptions captureOptions(const std::vector<std::string>& args);

// Whether an argument is one of these options or a delay's value, which is never a document.
bool isCaptureOption(const std::vector<std::string>& args, std::size_t index);

}  // namespace nestrel
