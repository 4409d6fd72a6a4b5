// Serving the embedded pages.
#include "app/page_scheme.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "core/identity.h"

namespace nestrel {

void registerPageScheme() {
  QWebEngineUrlScheme scheme(PAGE_SCHEME);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
  // Secure: the pages need a secure context for the clipboard and SHA-256 digests. CORS-enabled:
  // otherwise even same-origin XMLHttpRequest is refused for a custom scheme.
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed |
                  QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl pageUrl(const QString& page) {
  QUrl url;
  url.setScheme(PAGE_SCHEME);
  url.setHost(PAGE_HOST);
  url.setPath("/" + page);
  return url;
}

QByteArray withContentSecurityPolicy(const QByteArray& html) {
  const QByteArray meta = QByteArray("<meta http-equiv=\"Content-Security-Policy\" content=\"") +
                          CONTENT_SECURITY_POLICY + "\">";
  // After "<head>" when there is one, so the document's structure stays as written; the
  // policy only has to come before the first script.
  const QByteArray lower = html.left(4096).toLower();
  qsizetype at = lower.indexOf("<head");
  if (at >= 0) at = lower.indexOf('>', at);
  if (at < 0) {
    at = lower.indexOf("<html");
    if (at >= 0) at = lower.indexOf('>', at);
  }
  if (at < 0) {
    const qsizetype doctype = lower.indexOf("<!doctype");
    at = doctype >= 0 ? lower.indexOf('>', doctype) : -1;
  }
  QByteArray out = html;
  out.insert(at < 0 ? 0 : at + 1, meta);
  return out;
}

namespace {

QByteArray mimeTypeOf(const QString& path) {
  static const QHash<QString, QByteArray> TYPES{
      {"html", "text/html;charset=utf-8"},
      {"js", "text/javascript;charset=utf-8"},
      {"mjs", "text/javascript;charset=utf-8"},
      {"css", "text/css;charset=utf-8"},
      {"wasm", "application/wasm"},
      {"json", "application/json"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"ico", "image/x-icon"},
      {"woff2", "font/woff2"},
      {"woff", "font/woff"},
      {"ttf", "font/ttf"},
      {"txt", "text/plain;charset=utf-8"},
      {"map", "application/json"},
  };
  return TYPES.value(QFileInfo(path).suffix().toLower(), "application/octet-stream");
}

}  // namespace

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
  if (path.isEmpty() || path == "/") path = "/" NESTREL_MAIN_PAGE;
  QFile file(":/pages" + path);
  if (!file.open(QIODevice::ReadOnly)) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  QByteArray body = file.readAll();
  const QByteArray type = mimeTypeOf(path);
  if (type.startsWith("text/html")) body = withContentSecurityPolicy(body);
  auto* buffer = new QBuffer(job);
  buffer->setData(body);
  buffer->open(QIODevice::ReadOnly);
  job->reply(type, buffer);
}

}  // namespace nestrel
