// Diagnostics on standard error.
#include "common/diagnostics.h"

#include <fcntl.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

namespace nestrel {

namespace {

constexpr std::string_view PREFIX = "nestrel: ";

// Where our own lines go: the real standard error, even after descriptor 2 became the pipe.
int errorStream = STDERR_FILENO;

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void prefixLinesFrom(int pipe) {
  std::string pending;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(pipe, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string_view line(pending.data() + start, end - start);
      if (line.substr(0, PREFIX.size()) == PREFIX) {
        writeAll(errorStream, std::string(line) + "\n");
      } else {
        writeAll(errorStream, std::string(PREFIX) + std::string(line) + "\n");
      }
    }
    pending.erase(0, start);
  }
  if (!pending.empty()) writeAll(errorStream, std::string(PREFIX) + pending + "\n");
}

}  // namespace

void say(std::string_view text) {
  // A message with line breaks of its own still reads as ours on every line.
  std::string line(PREFIX);
  for (const char c : text) {
    line += c;
    if (c == '\n') line += PREFIX;
  }
  if (line.size() >= PREFIX.size() + 1 &&
      std::string_view(line).substr(line.size() - PREFIX.size() - 1) == "\nnestrel: ") {
    line.resize(line.size() - PREFIX.size());
  } else {
    line += '\n';
  }
  writeAll(errorStream, line);
}

void prefixStandardError() {
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Debug and info messages (the web engine lists its whole configuration) are not for users.
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    say(message.toStdString());
    if (type == QtFatalMsg) std::abort();
  });
  const int original = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  int ends[2];
  if (original < 0 || ::pipe2(ends, O_CLOEXEC) != 0) return;
  // Descriptor 2 becomes the pipe's writing end; helper processes inherit it.
  if (::dup2(ends[1], STDERR_FILENO) < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return;
  }
  ::close(ends[1]);
  errorStream = original;
  std::thread(prefixLinesFrom, ends[0]).detach();
}

}  // namespace nestrel
