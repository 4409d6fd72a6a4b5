// The editor's process and channel. The channel is a socket pair whose one end the child inherits
// by number, so no other program can connect to it or pose as the editor.
#include "app/editor_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <cerrno>
#include <csignal>

#include "common/channel_link.h"
#include "common/diagnostics.h"
#include "core/failure.h"

namespace nestrel {

namespace {

constexpr int QUIT_GRACE_MS = 3000;

}  // namespace

QString editorProgram() {
  const QString chosen = qEnvironmentVariable("NESTREL_EDITOR");
  if (!chosen.isEmpty()) return chosen;
  return QCoreApplication::applicationDirPath() + QStringLiteral("/nestrel-editor");
}

EditorProcess::EditorProcess(QObject* parent) : QObject(parent) {}

EditorProcess::~EditorProcess() {
  if (process_ && process_->state() != QProcess::NotRunning) {
    disconnect(process_, nullptr, this, nullptr);
    if (link_) {
      link_->send({{"type", "quit"}});
      link_->flush();
    }
    if (!process_->waitForFinished(QUIT_GRACE_MS)) process_->kill();
  }
}

bool EditorProcess::running() const {
  return process_ && process_->state() != QProcess::NotRunning;
}

bool EditorProcess::start() {
  if (running()) return true;
  const QString program = editorProgram();
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    say("could not start the editor: " + osErrorText(errno));
    return false;
  }
  const int theirs = ends[1];
  auto* process = new QProcess(this);
  process->setProgram(program);
  // Its lines go where ours go, each with the same prefix.
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setInputChannelMode(QProcess::ForwardedInputChannel);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("NESTREL_CHANNEL_FD"), QString::number(theirs));
  process->setProcessEnvironment(environment);
  process->setChildProcessModifier([theirs] {
    ::fcntl(theirs, F_SETFD, 0);
    // Ended with nestrel even when nestrel is killed and cannot say so.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  });
  connect(process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
    finish(status == QProcess::CrashExit || code != 0);
  });
  connect(process, &QProcess::errorOccurred, this,
          [this, program, process](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart) return;
            say("could not start the editor (" + program.toStdString() +
                "): " + process->errorString().toStdString());
            finish(true);
          });
  link_ = new ChannelLink(ends[0], this);
  connect(link_, &ChannelLink::received, this, &EditorProcess::received);
  process_ = process;
  process->start();
  ::close(theirs);
  if (!running()) {
    finish(true);  // does nothing when the failure to start has ended it already
    return false;
  }
  return true;
}

void EditorProcess::send(const Json& header, std::string_view body) {
  if (link_) link_->send(header, body);
}

void EditorProcess::quit() {
  if (!running()) return;
  send({{"type", "quit"}});
  QPointer<QProcess> process = process_;
  QTimer::singleShot(QUIT_GRACE_MS, this, [process] {
    if (process && process->state() != QProcess::NotRunning) process->kill();
  });
}

void EditorProcess::finish(bool failed) {
  if (!process_ && !link_) return;
  if (link_) link_->deleteLater();
  link_ = nullptr;
  if (process_) process_->deleteLater();
  process_ = nullptr;
  Q_EMIT ended(failed);
}

}  // namespace nestrel
