// The capture options are read before a launch hands its arguments on, so that a mistyped delay
// is told to the person who typed it and no capture starts.
#include "core/capture_options.h"

#include <charconv>
#include <stdexcept>

#include "core/launch.h"

namespace nestrel {

namespace {

// Reads the delay and last-region options from the command line, and tells which arguments belong
// to them. Both forms of the delay go through one strict number reader, and a single pass collects
// the options before checking that a capture was asked for. Bad input throws std::invalid_argument
// with text for the person.
int seconds(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Comparing stop with end refuses trailing text: "3s" parses as 3 but stops before the s. "61"
  // parses whole and fails the limit.
  if (text.empty() || error != std::errc() || stop != end || value < 1 || value > DELAY_LIMIT) {
    throw std::invalid_argument(
        std::string(DELAY_ARGUMENT) + " takes a whole number of seconds from 1 to " +
        std::to_string(DELAY_LIMIT) + ", not \"" + std::string(text) + "\"");
  }
  return value;
}

// True for "--delay=" with nothing after it too, so that seconds() gets the empty value and
// refuses it.
bool isDelayWithValue(std::string_view arg) {
  return arg.starts_with(DELAY_ARGUMENT) && arg.size() > DELAY_ARGUMENT.size() &&
         arg[DELAY_ARGUMENT.size()] == '=';
}

}  // namespace

CaptureOptions captureOptions(const std::vector<std::string>& args) {
  CaptureOptions options;
  bool asked = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == DELAY_ARGUMENT) {
      if (i + 1 >= args.size()) {
        throw std::invalid_argument(std::string(DELAY_ARGUMENT) +
                                    " needs a number of seconds from 1 to " +
                                    std::to_string(DELAY_LIMIT));
      }
      // Steps over the value so that the loop does not read it as an option. In "--delay
      // --last-region" the second word is therefore taken as the number and refused.
      options.delaySeconds = seconds(args[++i]);
      asked = true;
    } else if (isDelayWithValue(arg)) {
      options.delaySeconds = seconds(arg.substr(DELAY_ARGUMENT.size() + 1));
      asked = true;
    } else if (arg == LAST_REGION_ARGUMENT) {
      options.lastRegion = true;
      asked = true;
    }
  }
  // Checked after the loop, so "--capture" may stand before or after its options.
  if (asked && !wantsCapture(args)) {
    throw std::invalid_argument(
        std::string(DELAY_ARGUMENT) + " and " + std::string(LAST_REGION_ARGUMENT) + " go with " +
        std::string(CAPTURE_ARGUMENT) + ", as in: nestrel --capture --delay 3");
  }
  return options;
}

bool isCaptureOption(const std::vector<std::string>& args, std::size_t index) {
  if (index >= args.size()) return false;
  const std::string_view arg = args[index];
  if (arg == CAPTURE_ARGUMENT || arg == LAST_REGION_ARGUMENT || arg == DELAY_ARGUMENT ||
      isDelayWithValue(arg)) {
    return true;
  }
  // A delay's value is known only by the word before it: after "--delay 5 a.png", the 5 counts as
  // an option and a.png does not.
  return index > 0 && args[index - 1] == DELAY_ARGUMENT;
}

}  // namespace nestrel
