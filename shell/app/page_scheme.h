// The application's own origin: the pages compiled into the program, served under one policy.
#pragma once

#include <QUrl>
#include <QWebEngineUrlSchemeHandler>
#include <cstdint>
#include <functional>

namespace nestrel {

inline constexpr const char* PAGE_SCHEME = "nestrel";
inline constexpr const char* PAGE_HOST = "app";

// Declares the scheme to the web engine; must run before the application is built.
void registerPageScheme();

// nestrel://app/{page}
QUrl pageUrl(const QString& page);

// Whether a capture holds a picture, and its size; or whether one is under way whose picture is
// still to come. The overlay's page asks for HELD_SIZE_PATH: its window paints the picture, so the
// page needs only the size to lay the selection out in capture pixels.
struct HeldPictureState {
  bool held = false;
  std::uint32_t width = 0, height = 0;
  bool coming = false;
};
using HeldPicture = std::function<HeldPictureState()>;
inline constexpr const char* HELD_SIZE_PATH = "/captured-desktop.json";
void serveHeldPicture(HeldPicture held);
// A request while a picture is still to come waits, so that the overlay's page, loaded while the
// desktop is photographed, starts the moment its window shows the picture. This answers every
// waiting request: with the size once the picture is held, else as not found. UI thread.
void answerWaitingPictureRequests();

class PageSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;
};

}  // namespace nestrel
