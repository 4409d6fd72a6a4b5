// The editor program as nestrel sees it: one at a time, started on demand, spoken to over a
// socket pair that only the two processes hold.
#pragma once

#include <QObject>
#include <QPointer>
#include <string_view>

#include "core/editor_channel.h"

class QProcess;

namespace nestrel {

class ChannelLink;

class EditorProcess : public QObject {
  Q_OBJECT

 public:
  explicit EditorProcess(QObject* parent);
  ~EditorProcess() override;

  // Starts the program unless it runs. False, having said why on standard error, when it cannot.
  bool start();
  bool running() const;
  // Messages queue in the socket while the program starts; they are read in order.
  void send(const Json& header, std::string_view body = {});
  // Asks the program to end; it is killed if it has not ended soon after.
  void quit();

 Q_SIGNALS:
  void received(const nestrel::ChannelMessage& message);
  // The program ended: `failed` when it crashed, could not start, or ended with an error.
  void ended(bool failed);

 private:
  void finish(bool failed);

  QPointer<QProcess> process_;
  ChannelLink* link_ = nullptr;
};

// The editor program: NESTREL_EDITOR when set, else nestrel-editor beside this program.
QString editorProgram();

}  // namespace nestrel
