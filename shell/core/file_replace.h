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

// Puts exactly `bytes` at `path` only when nothing is there: written whole beside it first, then
// moved in by a step that refuses to replace (so two writers racing for one name never overwrite
// each other, and nobody ever sees half a file). False when something already has the name;
// a CommandFailure with the system's text on any other failure, leaving nothing behind.
bool placeNewFile(const std::string& path, std::string_view bytes);

}  // namespace nestrel
