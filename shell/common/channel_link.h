// One end of the channel between nestrel and its editor program, on the event loop: messages out
// as frames, frames in as messages, a broken frame refused with its reason.
#pragma once

#include <QObject>
#include <string>
#include <string_view>

#include "core/editor_channel.h"

class QLocalSocket;

namespace nestrel {

class ChannelLink : public QObject {
  Q_OBJECT

 public:
  // Takes over a connected stream socket's descriptor.
  ChannelLink(int descriptor, QObject* parent);
  ~ChannelLink() override;

  // Queued in order; the bytes leave as the socket takes them, without blocking the event loop.
  void send(const Json& header, std::string_view body = {});
  bool connected() const;
  // Writes what is queued now, for a program about to end.
  void flush();

 Q_SIGNALS:
  void received(const nestrel::ChannelMessage& message);
  // The other side went away, or sent what cannot be read.
  void closed();

 private:
  void readAvailable();

  QLocalSocket* socket_;
  ChannelReader reader_;
  bool closed_ = false;
};

}  // namespace nestrel
