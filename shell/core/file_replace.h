// Writing a file so that a failure never costs the document that was there before.
#pragma once

#include <string>
#include <string_view>

namespace nestrel {

// Puts exactly `bytes` at `path`. An existing file is replaced through a temporary file in the
// same folder, flushed to disk and renamed over it, keeping its permissions (and its owner where
// the process may set it); a symbolic link is followed and the file it names is replaced. A file
// that could not be written in place, or that carries no write permission at all, is refused
// with the system's text, as a write in place would be. On any failure the old file is untouched,
// the temporary file is gone, and a CommandFailure carries the system's text.
void replaceFile(const std::string& path, std::string_view bytes);

}  // namespace nestrel
