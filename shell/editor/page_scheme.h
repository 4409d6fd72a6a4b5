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

// Whether a capture holds a picture, and where one overlay window's part of it lies, in capture
// pixels; or whether a capture is under way whose picture is still to come. The overlay's page asks
// for HELD_SIZE_PATH, with "?part=N" where each output has a window of its own: its window paints
// the picture, so the page needs only its part's size and place, and the whole picture's size, to
// lay out a selection that may reach into the other parts. The windows of one capture share its
// `overlay` number, which tells their pages' messages apart from any other overlay's.
struct HeldPictureState {
  bool held = false;
  std::uint32_t left = 0, top = 0, width = 0, height = 0;
  std::uint32_t wholeWidth = 0, wholeHeight = 0;
  std::uint32_t overlay = 0;
  bool coming = false;
};
using HeldPicture = std::function<HeldPictureState(int part)>;
inline constexpr const char* HELD_SIZE_PATH = "/captured-desktop.json";
void serveHeldPicture(HeldPicture held);
// A request while a picture is still to come waits, so that the overlay's page, loaded while the
// desktop is photographed, starts the moment its window shows the picture. This answers every
// waiting request: with its part once the picture is held, else as not found. UI thread.
void answerWaitingPictureRequests();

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
