// Replacing files by the shared rule, and reading them.
#include "atomic_file.h"

#include "files/native/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>

namespace nestrel {

// Gives the subcommands file access that reports failure as text to print. Writing is left to
// writeReplacing, and only its FileReplaceError becomes text; other exceptions pass through.
// Reading expects bytes to arrive empty, because a named file is appended to it.
std::string writeFileAtomically(const std::string& path, std::string_view bytes) {
  try {
    writeReplacing(path, bytes);
  } catch (const FileReplaceError& e) {
    return e.what();
  }
  return {};
}

bool readWholeFile(const std::string& path, std::string& bytes, std::string& reason) {
  if (path == "-") {
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) {
      reason = "standard input could not be read";
      return false;
    }
    return true;
  }
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    reason = std::strerror(errno);
    return false;
  }
  struct stat info {};
  // Opening a directory for reading can succeed on POSIX systems, so it is refused here with its
  // own reason.
  if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file);
    reason = std::strerror(EISDIR);
    return false;
  }
  // The size is only a hint for reserving; the loop below reads until the end, whatever it says.
  if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  // fread returns 0 both at the end and on an error, and the flag must be read before the stream
  // is closed.
  const bool failed = std::ferror(file);
  std::fclose(file);
  if (failed) {
    reason = std::strerror(EIO);
    return false;
  }
  return true;
}

}  // namespace nestrel
