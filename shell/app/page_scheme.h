// The application's own origin: the pages compiled into the program, served under one policy.
#pragma once

#include <QUrl>
#include <QWebEngineUrlSchemeHandler>
#include <functional>
#include <optional>
#include <string>

namespace nestrel {

inline constexpr const char* PAGE_SCHEME = "nestrel";
inline constexpr const char* PAGE_HOST = "app";

// Declares the scheme to the web engine; must run before the application is built.
void registerPageScheme();

// nestrel://app/{page}
QUrl pageUrl(const QString& page);

// The held desktop picture as a PNG file, when a capture holds one. The overlay can load it from
// HELD_PICTURE_PATH at the speed of memory, where the same bytes as base64 inside a command's
// answer cross the channel several times slower.
using HeldPicture = std::function<std::optional<std::string>()>;
inline constexpr const char* HELD_PICTURE_PATH = "/captured-desktop.png";
void serveHeldPicture(HeldPicture held);

class PageSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;
};

}  // namespace nestrel
