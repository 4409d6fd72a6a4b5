// The application's own origin: the pages compiled into the program, served under one policy.
#pragma once

#include <QUrl>
#include <QWebEngineUrlSchemeHandler>
#include <functional>
#include <memory>
#include <string>

namespace nestrel {

inline constexpr const char* PAGE_SCHEME = "nestrel";
inline constexpr const char* PAGE_HOST = "app";

// Declares the scheme to the web engine; must run before the application is built.
void registerPageScheme();

// nestrel://app/{page}
QUrl pageUrl(const QString& page);

// The held desktop picture as a PNG file and its JPEG preview, or null when no capture holds one;
// and whether a capture is under way whose picture is still to come. The overlay loads them from
// HELD_PREVIEW_PATH and HELD_PICTURE_PATH, read straight from the held bytes, where the same
// bytes as base64 inside a command's answer cross the channel several times slower.
struct HeldPictureState {
  std::shared_ptr<const std::string> png, preview;
  bool coming = false;
};
using HeldPicture = std::function<HeldPictureState()>;
inline constexpr const char* HELD_PICTURE_PATH = "/captured-desktop.png";
inline constexpr const char* HELD_PREVIEW_PATH = "/captured-desktop.jpg";
void serveHeldPicture(HeldPicture held);
// A request for a picture still to come waits, so that the overlay's page, loaded while the
// desktop is photographed, receives and decodes it while its window is being shown. This answers
// every waiting request: with the picture once it is held, else as not found. UI thread.
void answerWaitingPictureRequests();

class PageSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;
};

}  // namespace nestrel
