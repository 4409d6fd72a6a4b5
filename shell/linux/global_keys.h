// Ctrl+Shift+S for the whole desktop: a passive grab on the root window under every state of the
// lock keys, and telling a real press from the keyboard's auto-repeat.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "linux/key_map.h"

namespace nestrel {

inline constexpr const char* SHORTCUT_HELD_ELSEWHERE = "another program already holds it";

// The grabs this program holds, to release them again.
struct ShortcutGrab {
  std::vector<xcb_keycode_t> keycodes;
  std::vector<std::uint16_t> modifiers;
};

// Every modifier state Ctrl+Shift+S may arrive in: Control and Shift, with each combination of
// Caps Lock, Num Lock and Scroll Lock the user may have on.
std::vector<std::uint16_t> shortcutModifiers(const KeyMap& map);

// Grabs every key typing S under shortcutModifiers(). When the server refuses any of them, the
// grabs already taken are released (the shortcut works in every lock state or not at all) and
// the failure's text comes back.
std::optional<std::string> grabShortcut(xcb_connection_t* connection, xcb_window_t root,
                                        const KeyMap& map, ShortcutGrab& held);

void releaseShortcut(xcb_connection_t* connection, xcb_window_t root, ShortcutGrab& held);

// The server repeats a held key as more presses, each after a release with the press's own time
// unless the client asked for detectable auto-repeat; either way only the first press counts.
class RepeatFilter {
 public:
  bool isFreshPress(xcb_timestamp_t time);
  void release(xcb_timestamp_t time);

 private:
  bool down_ = false;
  std::optional<xcb_timestamp_t> releasedAt_;
};

}  // namespace nestrel
