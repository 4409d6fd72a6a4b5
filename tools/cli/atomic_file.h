// Replacing a file so that a failure never leaves it partial or emptied.
#pragma once

#include <string>
#include <string_view>

namespace nestrel {

// Writes the bytes to a temporary file beside the target, flushes it to disk and renames it
// over the target, keeping the target's permissions. On failure the target is untouched, the
// temporary file is gone, and the returned text says why; an empty text means success.
std::string writeFileAtomically(const std::string& path, std::string_view bytes);

// Reads a whole file ("-" is standard input). Returns false and sets reason on failure.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& reason);

}  // namespace nestrel
