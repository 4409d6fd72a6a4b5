// The one way a shell command fails: a plain text that the page receives as the rejection.
#pragma once

#include <stdexcept>
#include <string>

namespace nestrel {

// A command's failure; what() is the whole text the page sees.
class CommandFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The system's message for an error number followed by " (os error {code})", the form in which
// every failure the operating system reports reaches the page.
std::string osErrorText(int code);

// A CommandFailure carrying osErrorText(code).
CommandFailure osFailure(int code);

}  // namespace nestrel
