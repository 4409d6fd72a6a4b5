// The commands a page can send the shell, over the few things only the platform can do.
#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/capture.h"
#include "core/command_table.h"
#include "core/compose.h"

namespace nestrel {

// A dialog filter: its name and the extensions it shows, without dots.
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

FileFilter openFilter();      // "nestrel": tolv, svg, png, jpg, jpeg, webp, gif
FileFilter documentFilter();  // "tolvex graphic": tolv
FileFilter exportFilter(const std::string& extension);  // named by its one extension

// A desktop without a backend for capturing (no X11 display).
inline constexpr const char* CAPTURE_UNAVAILABLE =
    "capturing the screen is not available on this desktop yet";
inline constexpr const char* OVERLAY_EXISTS = "a window labelled `overlay` already exists";

// How the main window was when a capture hid it.
struct MainWindowState {
  bool visible = false, maximized = false;
};

// What the commands ask of the platform.
class Host {
 public:
  virtual ~Host() = default;
  // Native dialogs without an owner window. They run on a worker and block only it; none means
  // the user cancelled.
  virtual std::optional<std::string> chooseFileToOpen(const FileFilter& filter) = 0;
  virtual std::optional<std::string> chooseFileToSave(const FileFilter& filter,
                                                      const std::string& suggested) = 0;
  // The visible top-level windows over a frozen desktop, front-most first; UI thread.
  virtual std::vector<WindowFrame> windowFrames(const FrozenCapture& capture) = 0;

  // The rest is called from workers; window operations happen on the UI thread and their
  // failures are ignored.
  // Notes whether the main window is visible and maximized, then hides it; both false without one.
  virtual MainWindowState hideMainWindow() = 0;
  // Shows the main window, maximizes it if asked, gives it the focus.
  virtual void restoreMainWindow(bool maximize) = 0;
  // Waits until the main window, just hidden, is off the screen: its unmap confirmed by the
  // display server and, on a compositing desktop, a frame drawn without it. Never past `limit`.
  virtual void waitUntilHidden(std::chrono::milliseconds limit) = 0;
  // Fails with the system's text, or NO_MONITOR.
  virtual std::vector<MonitorShot> photographMonitors() = 0;
  // Builds the overlay over the frozen desktop: one window over every monitor, or where windows
  // cannot be placed one full-screen window per output, each painting its part of the picture.
  // Shows them and focuses the primary one. Fails with the window platform's text, or
  // OVERLAY_EXISTS.
  virtual void openOverlay(const DesktopBounds& bounds,
                           std::shared_ptr<const RgbaImage> picture) = 0;
  // Closes the overlay's windows.
  virtual void closeOverlay() = 0;
  // Puts an 8-bit RGBA PNG file on the clipboard as it is. The clipboard is taken at once; the
  // file may still be in the making, and a program reading the clipboard meanwhile waits for it.
  // Fails with the clipboard's text.
  virtual void putOnClipboard(std::shared_future<std::string> png) = 0;
  virtual void broadcast(const char* event, const Json& payload) = 0;
  // An event whose payload is a picture: its PNG file, which the page receives in base64. The
  // file is the one the clipboard holds, shared, and crosses to the editor as its bytes.
  virtual void broadcastPicture(const char* event, std::shared_future<std::string> png) = 0;
  // A line on standard error that the user cannot act on.
  virtual void diagnose(const std::string& text) = 0;

  // Shows the picture in a window of its own above the others, its top-left pixel at (x, y) of
  // the desktop in physical pixels, until a person closes it.
  virtual void pinPicture(RgbaImage picture, std::int32_t x, std::int32_t y) = 0;
  // Reads the text in the picture and puts it on the clipboard as plain text; answers how many
  // lines it copied, and with none leaves the clipboard alone. Blocks its worker while it reads.
  // Fails with a text a person can act on, such as the package that holds missing language data.
  virtual std::size_t copyText(const RgbaImage& picture) = 0;
  // A short notice for a person, gone by itself: what a command that answers nobody did.
  virtual void notify(const std::string& text) = 0;
};

// The PNG the clipboard writer places for a page's PNG file: the same bytes when they are already
// an 8-bit RGBA file, else the picture encoded afresh. Fails with the decoder's text.
std::string clipboardPng(std::string_view file);

// The region a command names ({x, y, width, height, rounded}) cut from the frozen capture, its
// corners rounded when asked; the slot is emptied under the same hold that read it, so a capture
// started meanwhile keeps its picture. Fails with NOTHING_CAPTURED.
RgbaImage takeChosenRegion(CaptureSlot& slot, const Arguments& args);

CommandTable shellCommands(Host& host, CaptureSlot& slot);

}  // namespace nestrel
