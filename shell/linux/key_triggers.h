// The keys that ask for a capture from anywhere on an X11 desktop, on a connection of their own:
// Ctrl+Shift+S, grabbed, and Print Screen, watched.
#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <string>

#include "linux/global_keys.h"
#include "linux/print_key.h"

namespace nestrel {

inline constexpr const char* SHORTCUT_FAILED = "could not register Ctrl+Shift+S: ";
inline constexpr const char* PRINT_KEY_UNWATCHED = "could not watch the Print Screen key";

class KeyTriggers {
 public:
  // Connects to the display named by DISPLAY and sets both keys up. `capture` runs once per
  // Ctrl+Shift+S press and Print Screen release; `tell` gets what the user should know of a key
  // that does not work (SHORTCUT_FAILED and the reason, PRINT_KEY_UNWATCHED), during this
  // constructor or later. Both run on the thread that calls handleEvents().
  KeyTriggers(std::function<void()> capture, std::function<void(const std::string&)> tell);
  ~KeyTriggers();
  KeyTriggers(const KeyTriggers&) = delete;
  KeyTriggers& operator=(const KeyTriggers&) = delete;

  // The connection's descriptor, readable when events wait; -1 without a connection.
  int descriptor() const;
  // Handles every event that has arrived. False once the connection is gone for good.
  bool handleEvents();

 private:
  void handle(const xcb_generic_event_t& event);
  void keyboardChanged();
  void grab(const KeyMap& map);

  std::function<void()> capture_;
  std::function<void(const std::string&)> tell_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
  ShortcutGrab grab_;
  RepeatFilter shortcutRepeat_;
  bool shortcutRefused_ = false;
  PrintKeyWatch print_;
};

}  // namespace nestrel
