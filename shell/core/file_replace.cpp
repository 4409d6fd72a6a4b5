// The shared replacement rule, failing as a shell command fails: with the system's text.
#include "core/file_replace.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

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

namespace {

std::string besideName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return folder + ".nestrel-new-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
         "-" + std::to_string(now) + ".tmp";
}

}  // namespace

bool placeNewFile(const std::string& path, std::string_view bytes) {
  const std::string written = besideName(path);
  replaceFile(written, bytes);
  // renameat2 refuses an existing target atomically; a file system without it (some network and
  // FUSE ones) still has link(), which refuses the same way.
  int failed = ::renameat2(AT_FDCWD, written.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
  int code = failed ? errno : 0;
  if (failed && (code == EINVAL || code == ENOSYS)) {
    failed = ::link(written.c_str(), path.c_str());
    code = failed ? errno : 0;
    ::unlink(written.c_str());
  }
  if (!failed) return true;
  ::unlink(written.c_str());
  if (code == EEXIST) return false;
  throw osFailure(code);
}

}  // namespace nestrel
