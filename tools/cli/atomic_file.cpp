// POSIX file replacement and reading.
#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>

namespace nestrel {

namespace {

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string failure(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

std::string writeFileAtomically(const std::string& path, std::string_view bytes) {
  std::string temporary = folderOf(path) + "/.nestrel-XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return failure("cannot create a temporary file beside it");
  auto abandon = [&](const char* what) {
    const std::string reason = failure(what);
    close(fd);
    unlink(temporary.c_str());
    return reason;
  };
  struct stat existing {};
  const mode_t mode = stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644;
  if (fchmod(fd, mode) != 0) return abandon("cannot set its permissions");
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("cannot write");
    }
    done += static_cast<std::size_t>(n);
  }
  if (fsync(fd) != 0) return abandon("cannot flush to disk");
  if (close(fd) != 0) {
    const std::string reason = failure("cannot close");
    unlink(temporary.c_str());
    return reason;
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string reason = failure("cannot replace it");
    unlink(temporary.c_str());
    return reason;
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
  if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file);
    reason = std::strerror(EISDIR);
    return false;
  }
  if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  const bool failed = std::ferror(file);
  std::fclose(file);
  if (failed) {
    reason = std::strerror(EIO);
    return false;
  }
  return true;
}

}  // namespace nestrel
