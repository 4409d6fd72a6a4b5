// System error texts.
#include "core/failure.h"

#include <cstring>

namespace nestrel {

namespace {

// glibc offers the GNU strerror_r (returning the text) and other libcs the POSIX one (filling
// the buffer); commands run on several threads at once, so plain strerror is no option.
[[maybe_unused]] const char* messageOf(const char* text, const char*) {
  return text;
}
[[maybe_unused]] const char* messageOf(int, const char* buffer) {
  return buffer;
}

}  // namespace

std::string osErrorText(int code) {
  char buffer[256] = {};
  const char* message = messageOf(strerror_r(code, buffer, sizeof buffer), buffer);
  return std::string(message) + " (os error " + std::to_string(code) + ")";
}

CommandFailure osFailure(int code) {
  return CommandFailure(osErrorText(code));
}

}  // namespace nestrel
