// Serving the embedded pages.
#include "app/page_scheme.h"

#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/pages.h"

namespace nestrel {

void registerPageScheme() {
  QWebEngineUrlScheme scheme(PAGE_SCHEME);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
  // Secure: the pages need a secure context for the clipboard and SHA-256 digests. CORS-enabled:
  // otherwise even same-origin XMLHttpRequest is refused for a custom scheme. No access to local
  // files: everything a page loads is compiled in.
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl pageUrl(const QString& page) {
  QUrl url;
  url.setScheme(PAGE_SCHEME);
  url.setHost(PAGE_HOST);
  url.setPath("/" + page);
  return url;
}

namespace {

HeldPicture heldPicture;

// Reads bytes it shares with their owner: a 4K desktop is tens of megabytes, and every copy of
// it costs page faults as well as the copying.
class SharedBytes : public QIODevice {
 public:
  SharedBytes(std::shared_ptr<const std::string> bytes, QObject* parent)
      : QIODevice(parent), bytes_(std::move(bytes)) {}
  bool isSequential() const override { return false; }
  qint64 size() const override { return static_cast<qint64>(bytes_->size()); }

 protected:
  qint64 readData(char* data, qint64 most) override {
    const qint64 count = std::min(most, size() - pos());
    if (count <= 0) return 0;
    std::memcpy(data, bytes_->data() + pos(), static_cast<std::size_t>(count));
    return count;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::shared_ptr<const std::string> bytes_;
};

struct Waiting {
  QPointer<QWebEngineUrlRequestJob> job;
  bool preview;
};
std::vector<Waiting> waitingForPicture;

void replyWithPicture(QWebEngineUrlRequestJob* job, bool preview, const HeldPictureState& held) {
  std::shared_ptr<const std::string> bytes = preview ? held.preview : held.png;
  if (!bytes) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  auto* device = new SharedBytes(std::move(bytes), job);
  device->open(QIODevice::ReadOnly);
  job->reply(preview ? "image/jpeg" : "image/png", device);
}

}  // namespace

void serveHeldPicture(HeldPicture held) {
  heldPicture = std::move(held);
}

void answerWaitingPictureRequests() {
  const auto waiting = std::exchange(waitingForPicture, {});
  const HeldPictureState held = heldPicture ? heldPicture() : HeldPictureState{};
  for (const Waiting& waiter : waiting) {
    if (waiter.job) replyWithPicture(waiter.job, waiter.preview, held);
  }
}

void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  if (job->requestMethod() != "GET") {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  QString path = url.path();
  if (url.host() != PAGE_HOST || path.contains("/../")) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  if (path == HELD_PICTURE_PATH || path == HELD_PREVIEW_PATH) {
    const bool preview = path == HELD_PREVIEW_PATH;
    const HeldPictureState held = heldPicture ? heldPicture() : HeldPictureState{};
    if (!held.png && held.coming) {
      waitingForPicture.push_back({job, preview});
      return;
    }
    replyWithPicture(job, preview, held);
    return;
  }
  if (path.isEmpty() || path == "/") path = "/" NESTREL_MAIN_PAGE;
  QFile file(":/pages" + path);
  if (!file.open(QIODevice::ReadOnly)) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  QByteArray body = file.readAll();
  const std::string type = contentTypeOf(path.toStdString());
  if (type.rfind("text/html", 0) == 0) {
    const std::string page = withContentSecurityPolicy(
        std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
    body = QByteArray(page.data(), static_cast<qsizetype>(page.size()));
  }
  auto* buffer = new QBuffer(job);
  buffer->setData(body);
  buffer->open(QIODevice::ReadOnly);
  job->reply(QByteArray::fromStdString(type), buffer);
}

}  // namespace nestrel
