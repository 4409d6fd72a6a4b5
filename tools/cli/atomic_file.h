// Replacing a file so that a failure never leaves it partial or emptied.
#pragma once

#include <string>
#include <string_view>

namespace nestrel {

// Replaces the target by the shared rule (writeReplacing): links followed, permissions kept,
// read-only targets refused. On failure the target is untouched, the temporary file is gone,
// and the returned text says why; an empty text means success.
std::string writeFileAtomically(const std::string& path, std::string_view bytes);

// Reads a whole file ("-" is standard input). Returns false and sets reason on failure.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& reason);

}  // namespace nestrel
