// Replacing a file so that a failure never costs the file that was there before: the one rule
// the command-line tool and the desktop program both write by.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace nestrel {

// A replacement that failed: the step that failed ("cannot replace it", ...) and the system's
// error number. what() is the step, ": " and the system's message.
class FileReplaceError : public std::runtime_error {
 public:
  FileReplaceError(std::string step, int code);
  std::string step;
  int code;
};

// Puts exactly `bytes` at `path`. An existing file is replaced through a temporary file in the
// same folder, flushed to disk and renamed over it, keeping its permissions (and its owner where
// the process may set it); a symbolic link is followed and the file it names is replaced. A file
// that could not be written in place, or that carries no write permission at all, is refused,
// as a write in place would be. On any failure the old file is untouched and the temporary file
// is gone.
void writeReplacing(const std::string& path, std::string_view bytes);

}  // namespace nestrel
