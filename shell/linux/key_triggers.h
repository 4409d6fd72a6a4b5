// The keys that ask for a capture from anywhere on an X11 desktop, on a connection of their own:
// the shortcut (Ctrl+Shift+S unless set otherwise), grabbed, and Print Screen, watched.
#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <string>

#include "linux/global_keys.h"
#include "linux/print_key.h"

namespace nestrel {

inline constexpr const char* PRINT_KEY_UNWATCHED = "could not watch the Print Screen key";

// "could not register Ctrl+Shift+S: ", the start of the message for a shortcut refused.
std::string shortcutFailed(const Shortcut& shortcut);

class KeyTriggers {
 public:
  // Connects to the display named by DISPLAY and sets both keys up. `capture` runs once per
  // shortcut press and Print Screen release (while `watchPrint`); `tell` gets what the user
  // should know of a key that does not work (shortcutFailed() and the reason,
  // PRINT_KEY_UNWATCHED), during this constructor or later. Both run on the thread that calls
  // handleEvents().
  KeyTriggers(std::function<void()> capture, std::function<void(const std::string&)> tell,
              const Shortcut& shortcut = DEFAULT_SHORTCUT, bool watchPrint = true);
  ~KeyTriggers();
  KeyTriggers(const KeyTriggers&) = delete;
  KeyTriggers& operator=(const KeyTriggers&) = delete;

  // The connection's descriptor, readable when events wait; -1 without a connection.
  int descriptor() const;
  // Handles every event that has arrived. False once the connection is gone for good.
  bool handleEvents();

  // Grabs `shortcut` in place of the one held. When it is refused, the one held stays and the
  // whole message (shortcutFailed() and the reason) comes back; it is not told.
  std::optional<std::string> setShortcut(const Shortcut& shortcut);
  // Whether a release of Print Screen asks for a capture.
  void setPrintWatched(bool on) { printWatched_ = on; }

 private:
  void handle(const xcb_generic_event_t& event);
  void keyboardChanged();
  std::optional<std::string> grab(const KeyMap& map, const Shortcut& shortcut, ShortcutGrab& held);

  std::function<void()> capture_;
  std::function<void(const std::string&)> tell_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
  Shortcut shortcut_;
  ShortcutGrab grab_;
  RepeatFilter shortcutRepeat_;
  bool shortcutRefused_ = false;
  PrintKeyWatch print_;
  bool printWatched_ = true;
};

}  // namespace nestrel
