// Temporary file, flush, rename: the only order in which a crash or a full disk half-way through
// a write leaves either the old file or the new one, never an emptied file.
#include "files/native/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

namespace nestrel {

namespace {

constexpr const char* REPLACE = "cannot replace it";

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Where the bytes finally land: a symbolic link keeps pointing at the file it named.
std::string resolvedTarget(const std::string& path) {
  char real[PATH_MAX];
  if (::realpath(path.c_str(), real) != nullptr) return real;
  return path;
}

// A new hidden file beside the target, created with the permissions a plain new file would get
// (0666 less the umask), so a saved new document looks like any other.
int createTemporary(const std::string& folder, std::string& name) {
  static std::atomic<unsigned> counter{0};
  std::random_device entropy;
  for (int attempt = 0; attempt < 64; ++attempt) {
    const unsigned tag = entropy() ^ (static_cast<unsigned>(::getpid()) << 8) ^ counter++;
    name = folder + "/.nestrel-" + std::to_string(tag) + ".tmp";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool writeAll(int fd, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Checks that the existing file could be written where it is: its permissions, an immutable
// flag, a read-only file system. Returns false with errno set when it could not.
bool writableInPlace(const std::string& target, const struct stat& info) {
  if ((info.st_mode & 0222) == 0) {
    // Root may write anything, but a file nobody may write was marked read-only on purpose.
    errno = EACCES;
    return false;
  }
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

FileReplaceError::FileReplaceError(std::string failedStep, int errorCode)
    : std::runtime_error(failedStep + ": " + std::strerror(errorCode)),
      step(std::move(failedStep)),
      code(errorCode) {}

void writeReplacing(const std::string& path, std::string_view bytes) {
  const std::string target = resolvedTarget(path);
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    // Folders, devices and pipes are not documents to replace; a write in place gives the
    // system's own answer (a folder: "Is a directory").
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) throw FileReplaceError(REPLACE, errno);
    const bool written = writeAll(fd, bytes);
    const int code = errno;
    ::close(fd);
    if (!written) throw FileReplaceError("cannot write", code);
    return;
  }
  if (exists && !writableInPlace(target, existing)) throw FileReplaceError(REPLACE, errno);

  const std::string folder = folderOf(target);
  std::string temporary;
  const int fd = createTemporary(folder, temporary);
  if (fd < 0) throw FileReplaceError("cannot create a temporary file beside it", errno);
  const auto abandon = [&](const char* step, int code) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return FileReplaceError(step, code);
  };
  if (exists) {
    if (::fchmod(fd, existing.st_mode & 07777) != 0) {
      throw abandon("cannot set its permissions", errno);
    }
    // Only root can give a file away; anyone else saves a file they own anyway.
    [[maybe_unused]] const int ignored = ::fchown(fd, existing.st_uid, existing.st_gid);
  }
  if (!writeAll(fd, bytes)) throw abandon("cannot write", errno);
  if (::fsync(fd) != 0) throw abandon("cannot flush to disk", errno);
  if (::close(fd) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    throw FileReplaceError("cannot close", code);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    throw FileReplaceError(REPLACE, code);
  }
  // The rename itself must reach the disk too, or a crash could bring the old name back.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace nestrel
