// The shared replacement rule, failing as a shell command fails: with the system's text.
#include "core/file_replace.h"

#include "core/failure.h"
#include "files/native/replace_file.h"

namespace nestrel {

void replaceFile(const std::string& path, std::string_view bytes) {
  try {
    writeReplacing(path, bytes);
  } catch (const FileReplaceError& e) {
    throw osFailure(e.code);
  }
}

}  // namespace nestrel
