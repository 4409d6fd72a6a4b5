// The desktop portal's Screenshot request over QtDBus.
#include "linux/portal_capture.h"

#include <unistd.h>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVariantMap>
#include <optional>
#include <string>

#include "core/failure.h"
#include "core/portal_shot.h"

namespace nestrel {

namespace {

const QString PORTAL_SERVICE = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PORTAL_PATH = QStringLiteral("/org/freedesktop/portal/desktop");
const QString REQUEST_INTERFACE = QStringLiteral("org.freedesktop.portal.Request");

// Receives the request's Response on the capture's own thread.
class ResponseWait : public QObject {
  Q_OBJECT

 public:
  QEventLoop loop;
  // Stays empty until a Response arrives, which is how photographMonitors() tells a timeout from
  // an answer of any code, 0 included.
  std::optional<uint> response;
  QVariantMap results;

  bool listen(QDBusConnection& bus, const QString& path) {
    // Noted before connecting, so stop() covers each path that was tried.
    paths_ << path;
    return bus.connect(PORTAL_SERVICE, path, REQUEST_INTERFACE, QStringLiteral("Response"), this,
                       SLOT(onResponse(uint, QVariantMap)));
  }
  void stop(QDBusConnection& bus) {
    for (const QString& path : paths_) {
      bus.disconnect(PORTAL_SERVICE, path, REQUEST_INTERFACE, QStringLiteral("Response"), this,
                     SLOT(onResponse(uint, QVariantMap)));
    }
  }

 public Q_SLOTS:
  void onResponse(uint code, const QVariantMap& values) {
    // Two paths may be listened to at once; the first answer counts and a later one must not
    // overwrite it.
    if (response) return;
    response = code;
    results = values;
    loop.quit();
  }

 private:
  QStringList paths_;
};

// Sorts the call's D-Bus errors into the failures the caller reports: no portal running, a portal
// without the Screenshot request, no answer in time. Only the remaining ones carry the bus's own
// text.
[[noreturn]] void failCall(const QDBusError& error) {
  switch (error.type()) {
    case QDBusError::ServiceUnknown:
      throw CommandFailure(PORTAL_NO_SERVICE);
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownObject:
      throw CommandFailure(PORTAL_NO_SCREENSHOT);
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
      throw CommandFailure(PORTAL_TIMEOUT);
    default:
      throw CommandFailure("the desktop portal refused the screenshot request: " +
                           error.message().toStdString());
  }
}

}  // namespace

std::vector<MonitorShot> PortalCapture::photographMonitors() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) throw CommandFailure(PORTAL_NO_BUS);
  // The token makes the answer's path ours alone: this process and this request.
  const QString token =
      QStringLiteral("nestrel%1_%2").arg(::getpid()).arg(requests_.fetch_add(1) + 1);
  // The answer's path follows from this connection's unique bus name and the token, so it is known
  // before the call is made.
  const QString expected = QString::fromStdString(
      portalRequestPath(bus.baseService().toStdString(), token.toStdString()));

  ResponseWait wait;
  // Disconnects on the normal return and on each throw below. It is declared after `wait` and so
  // destroyed before it, while the receiver still exists.
  struct Unlisten {
    ResponseWait& wait;
    QDBusConnection& bus;
    ~Unlisten() { wait.stop(bus); }
  } unlisten{wait, bus};
  // Before the call: a portal may answer before its reply to the call itself arrives.
  if (!wait.listen(bus, expected)) throw CommandFailure(PORTAL_NO_BUS);

  QDBusMessage call = QDBusMessage::createMethodCall(
      PORTAL_SERVICE, PORTAL_PATH, QStringLiteral("org.freedesktop.portal.Screenshot"),
      QStringLiteral("Screenshot"));
  call << QString()
       << QVariantMap{{QStringLiteral("interactive"), false},
                      {QStringLiteral("handle_token"), token}};
  QElapsedTimer clock;
  clock.start();
  // Blocks this thread for the call's reply only; the picture's address comes separately, in the
  // Response signal.
  const QDBusMessage reply = bus.call(call, QDBus::Block, PORTAL_TIMEOUT_SECONDS * 1000);
  if (reply.type() == QDBusMessage::ErrorMessage) failCall(QDBusError(reply));
  // Portals older than the handle token answer on a path of their own choosing.
  const QString handle = reply.arguments().isEmpty()
                             ? QString()
                             : reply.arguments().first().value<QDBusObjectPath>().path();
  if (!handle.isEmpty() && handle != expected) wait.listen(bus, handle);

  // The call and the signal share one time budget: with a limit of 60 s and a call that took 5 s,
  // 55 s remain for the signal.
  const qint64 left = PORTAL_TIMEOUT_SECONDS * 1000 - clock.elapsed();
  if (!wait.response && left > 0) {
    // The loop is the timer's context object, so a timer still pending when `wait` is destroyed
    // never fires into it.
    QTimer::singleShot(left, &wait.loop, &QEventLoop::quit);
    wait.loop.exec();
  }
  // The loop ends on an answer as well as on the timer; only `response` tells which it was.
  if (!wait.response) throw CommandFailure(PORTAL_TIMEOUT);
  checkPortalResponse(*wait.response);
  const QString uri = wait.results.value(QStringLiteral("uri")).toString();
  if (uri.isEmpty()) throw CommandFailure(PORTAL_NO_FILE);
  std::vector<MonitorShot> shots;
  shots.push_back(loadPortalScreenshot(pathOfFileUri(uri.toStdString()), temporaryFolders()));
  return shots;
}

}  // namespace nestrel

#include "portal_capture.moc"
