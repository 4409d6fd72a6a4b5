// Serving the embedded pages.
#include "editor/page_scheme.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QTimer>
#include <QUuid>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <string>

#include "core/pages.h"

namespace nestrel {

// Answers the web engine's requests for the application's own scheme out of memory, with either a
// page compiled into the program or a parcel, a text parked for one reading. A parcel sits in a
// table under a random name until it is requested, dropped or a minute old, whichever comes first.
// The table has no lock, so parking, dropping and serving must share one thread.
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
  // A URL with a host needs a path that starts with a slash, or QUrl holds it invalid.
  url.setPath("/" + page);
  return url;
}

namespace {

void replyWith(QWebEngineUrlRequestJob* job, const QByteArray& body, const QByteArray& type) {
  // The engine reads the buffer after this call returns, so the job owns it and deletes it with
  // itself.
  auto* buffer = new QBuffer(job);
  buffer->setData(body);
  buffer->open(QIODevice::ReadOnly);
  job->reply(type, buffer);
}

QHash<QString, QByteArray> parcels;
constexpr int PARCEL_KEPT_MS = 60 * 1000;

}  // namespace

QString holdParcel(const QByteArray& text) {
  // Unguessable, so that nothing but the page it was sent to reads it.
  const QString name = QUuid::createUuid().toString(QUuid::Id128);
  parcels.insert(name, text);
  // Does nothing when the parcel has already gone; needs an event loop on the calling thread.
  QTimer::singleShot(PARCEL_KEPT_MS, [name] { parcels.remove(name); });
  return name;
}

void dropParcel(const QString& name) {
  parcels.remove(name);
}

bool holdsParcel(const QString& name) {
  return parcels.contains(name);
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
  if (path.startsWith(PARCEL_PATH)) {
    // Taking removes the parcel, so a second request for it fails. "/parcel/ab12" loses its first
    // 8 characters and looks up "ab12"; an unknown name gives a null array, whereas an empty,
    // non-null text is still served.
    const QByteArray text = parcels.take(path.mid(static_cast<qsizetype>(qstrlen(PARCEL_PATH))));
    if (text.isNull()) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    replyWith(job, text, "application/json");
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
  // A prefix test, so a type with a charset after it also matches.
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
