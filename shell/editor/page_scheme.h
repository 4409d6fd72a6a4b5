// The application's own origin: the pages compiled into the program, served under one policy.
#pragma once

#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

namespace nestrel {

inline constexpr const char* PAGE_SCHEME = "nestrel";
inline constexpr const char* PAGE_HOST = "app";

// Declares the scheme to the web engine; must run before the application is built.
void registerPageScheme();

// nestrel://app/{page}
QUrl pageUrl(const QString& page);

// A text too long for the command channel waits here until its page reads it, once, from
// PARCEL_PATH followed by the name this returns; one never read goes after a minute. UI thread.
inline constexpr const char* PARCEL_PATH = "/parcel/";
QString holdParcel(const QByteArray& text);
void dropParcel(const QString& name);
bool holdsParcel(const QString& name);

class PageSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;
};

}  // namespace nestrel
