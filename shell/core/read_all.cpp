// One read loop for every file the shell reads whole: interrupted reads are retried.
#include "core/read_all.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace nestrel {

int readAll(int fd, std::string& bytes) {
  struct stat info {};
  if (fstat(fd, &info) == 0 && info.st_size > 0) {
    bytes.reserve(bytes.size() + static_cast<std::size_t>(info.st_size));
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace nestrel
