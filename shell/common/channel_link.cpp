// The channel on a Unix socket pair: only the two processes holding its ends can speak on it.
#include "common/channel_link.h"

#include <QLocalSocket>

#include "common/diagnostics.h"

namespace nestrel {

// Turns bytes arriving on a local socket into signals and outgoing messages into a head followed
// by a body. The socket's readyRead drives the reading loop, which feeds a reader that keeps its
// state between calls. The flag closed_ ties the parts together: once it is set, sending and
// flushing do nothing.
ChannelLink::ChannelLink(int descriptor, QObject* parent)
    : QObject(parent), socket_(new QLocalSocket(this)) {
  if (!socket_->setSocketDescriptor(descriptor)) {
    say("the editor channel could not be opened: " + socket_->errorString().toStdString());
    // No signal tells of this failure; connected() answers false from here on.
    closed_ = true;
    return;
  }
  connect(socket_, &QLocalSocket::readyRead, this, &ChannelLink::readAvailable);
  connect(socket_, &QLocalSocket::disconnected, this, [this] {
    if (closed_) return;
    closed_ = true;
    Q_EMIT closed();
  });
}

ChannelLink::~ChannelLink() = default;

bool ChannelLink::connected() const {
  return !closed_ && socket_->state() == QLocalSocket::ConnectedState;
}

void ChannelLink::send(const Json& header, std::string_view body) {
  if (!connected()) return;
  // The head carries the body's size, so it must be written before the body.
  const std::string head = encodeChannelHead(header, body.size());
  socket_->write(head.data(), static_cast<qint64>(head.size()));
  if (!body.empty()) socket_->write(body.data(), static_cast<qint64>(body.size()));
}

void ChannelLink::flush() {
  if (connected()) socket_->waitForBytesWritten(1000);
}

void ChannelLink::readAvailable() {
  while (socket_->bytesAvailable() > 0) {
    const QByteArray bytes = socket_->readAll();
    reader_.feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    for (const ChannelReader::Refusal& refusal : reader_.takeRefusals()) {
      say("refused a message from the other program: " + refusal.reason);
    }
    while (auto message = reader_.next()) Q_EMIT received(*message);
    if (reader_.broken()) {
      // Set before abort(), so that the disconnected handler finds it set and closed() is emitted
      // once, below.
      closed_ = true;
      socket_->abort();
      Q_EMIT closed();
      return;
    }
  }
}

}  // namespace nestrel
