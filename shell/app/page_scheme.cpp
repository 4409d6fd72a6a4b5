// Serving the embedded pages.
#include "app/page_scheme.h"

#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QUrlQuery>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <string>
#include <utility>
#include <vector>

#include "core/pages.h"

namespace nestrel {

// Registers a custom URL scheme with the web engine and answers its GET requests from pages
// embedded as Qt resources or, for one fixed path, with the held picture's size as JSON. That size
// comes from a callback set through serveHeldPicture. A size request made while a picture is still
// coming is parked without a reply until answerWaitingPictureRequests runs, so that must be called
// once the outcome is known.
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
// A job can be destroyed while it waits; the QPointer then turns null instead of dangling.
struct Waiting {
  QPointer<QWebEngineUrlRequestJob> job;
  int part;
};
std::vector<Waiting> waitingForPicture;

// With no callback set the state is neither held nor coming, so a request fails at once rather
// than waiting.
HeldPictureState heldPart(int part) {
  return heldPicture ? heldPicture(part) : HeldPictureState{};
}

void replyWithSize(QWebEngineUrlRequestJob* job, const HeldPictureState& held) {
  if (!held.held) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  const auto field = [](const char* name, std::uint32_t value) {
    return std::string(",\"") + name + "\":" + std::to_string(value);
  };
  // Each field brings its own leading comma and substr(1) below drops the first: ,"left":0,"top":0
  // becomes {"left":0,"top":0}.
  const std::string json = field("left", held.left) + field("top", held.top) +
                           field("width", held.width) + field("height", held.height) +
                           field("wholeWidth", held.wholeWidth) +
                           field("wholeHeight", held.wholeHeight) + field("overlay", held.overlay);
  // The job reads the buffer after this function has returned, so it lives on the heap as the
  // job's child and is deleted with it.
  auto* buffer = new QBuffer(job);
  buffer->setData(QByteArray::fromStdString("{" + json.substr(1) + "}"));
  buffer->open(QIODevice::ReadOnly);
  job->reply("application/json", buffer);
}

}  // namespace

void serveHeldPicture(HeldPicture held) {
  heldPicture = std::move(held);
}

void answerWaitingPictureRequests() {
  // The list is emptied before replying, so a job is answered once. The state is asked for again
  // here: a picture still not held now means failure, not another wait.
  const auto waiting = std::exchange(waitingForPicture, {});
  for (const Waiting& waiter : waiting) {
    if (waiter.job) replyWithSize(waiter.job, heldPart(waiter.part));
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
  if (path == HELD_SIZE_PATH) {
    // A missing or non-numeric part reads as 0.
    const int part = QUrlQuery(url).queryItemValue(QStringLiteral("part")).toInt();
    const HeldPictureState held = heldPart(part);
    if (!held.held && held.coming) {
      waitingForPicture.push_back({job, part});
      return;
    }
    replyWithSize(job, held);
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
  // Tests for a prefix, so a type with a charset after it matches too.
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
