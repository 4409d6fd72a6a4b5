// The instance guard: a Unix socket named after the identifier in the user's runtime folder,
// and a lock file so that two launches at the same moment cannot both become the instance.
#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "core/failure.h"
#include "core/identity.h"

namespace nestrel {

namespace {

// A file-level variable because claim() is static and takes the lock before a SingleInstance
// exists; -1 means no lock is held.
int startLock = -1;  // held from claim() until the server listens

// The user's own runtime folder; without one, a private folder under /tmp.
std::string runtimeFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    struct stat info {};
    if (::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)) return runtime;
  }
  const std::string folder = "/tmp/nestrel-" + std::to_string(::getuid());
  ::mkdir(folder.c_str(), 0700);
  // The result of mkdir is ignored since the folder may remain from an earlier launch. lstat does
  // not follow links, so a symbolic link of that name is refused, as is a folder owned by another
  // user.
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
    throw std::runtime_error(folder + " is not a folder of this user's");
  }
  return folder;
}

std::string socketPath() {
  return runtimeFolder() + "/" + IDENTIFIER;
}

// True only when a listening process took the whole message. Closing the socket marks the
// message's end, so no length is sent.
bool handOver(const std::string& path, const std::string& message) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating null must fit too: with the 108 bytes Linux gives sun_path, 107 characters
  // pass and 108 are refused.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return false;
  }
  bool sent = true;
  for (std::size_t done = 0; done < message.size();) {
    // send may take only part of the message, so the loop goes on from `done`. MSG_NOSIGNAL turns
    // a peer that hung up into an error return instead of a SIGPIPE that would end this process.
    const ssize_t n = ::send(fd, message.data() + done, message.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sent = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return sent;
}

}  // namespace

bool SingleInstance::claim(const Handover& handover) {
  const std::string path = socketPath();
  startLock = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (startLock < 0)
    throw std::runtime_error("cannot create " + path + ".lock: " + osErrorText(errno));
  // Of two launches at once, the second waits here until the first listens or ends, and only then
  // tries to connect. Without the wait it could unlink the first one's new socket.
  while (::flock(startLock, LOCK_EX) != 0) {
    if (errno != EINTR)
      throw std::runtime_error("cannot lock " + path + ".lock: " + osErrorText(errno));
  }
  if (handOver(path, encodeHandover(handover))) {
    ::close(startLock);
    startLock = -1;
    return false;
  }
  // Nobody answered: whatever socket is left belongs to an instance that ended.
  ::unlink(path.c_str());
  return true;
}

SingleInstance::SingleInstance(std::function<void(const Handover&)> onSecondLaunch)
    : onSecondLaunch_(std::move(onSecondLaunch)), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // Listening comes before the lock is released, so a launch waiting in claim() finds a socket
  // that answers.
  const bool listening = server_->listen(QString::fromStdString(socketPath()));
  if (startLock >= 0) {
    ::close(startLock);
    startLock = -1;
  }
  if (!listening) {
    throw std::runtime_error("cannot listen for later launches: " +
                             server_->errorString().toStdString());
  }
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::accept() {
  // A command line is small; anything larger is not a launch of ours.
  constexpr qsizetype LIMIT = 1 << 20;
  // One newConnection signal may stand for several waiting connections, so the queue is emptied.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    auto received = std::make_shared<QByteArray>();
    auto finished = std::make_shared<bool>(false);
    const auto finish = [this, socket, received, finished] {
      if (*finished) return;
      *finished = true;
      received->append(socket->readAll());
      // Deferred, because this can run inside the socket's own disconnected signal.
      socket->deleteLater();
      const auto handover = decodeHandover(
          std::string_view(received->constData(), static_cast<std::size_t>(received->size())));
      if (handover) onSecondLaunch_(*handover);
    };
    connect(socket, &QLocalSocket::readyRead, socket, [socket, received] {
      received->append(socket->readAll());
      if (received->size() > LIMIT) socket->abort();
    });
    connect(socket, &QLocalSocket::disconnected, this, finish);
    // A sender that closed before the connects above will emit no further disconnected signal;
    // `finished` keeps the message from being handled twice.
    if (socket->state() == QLocalSocket::UnconnectedState) finish();
  }
}

}  // namespace nestrel
