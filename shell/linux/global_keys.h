// The capture shortcut (Ctrl+Shift+S unless set otherwise) for the whole desktop: a passive grab
// on the root window under every state of the lock keys, and telling a real press from the
// keyboard's auto-repeat.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "linux/key_map.h"

namespace nestrel {

inline constexpr const char* SHORTCUT_HELD_ELSEWHERE = "another program already holds it";

inline constexpr std::uint16_t CTRL_SHIFT = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;

// The grabs this program holds, to release them again.
struct ShortcutGrab {
  std::vector<xcb_keycode_t> keycodes;
  std::vector<std::uint16_t> modifiers;
  std::uint16_t base = 0;  // the shortcut's own modifiers, without the lock keys
};

// The key a shortcut names as an X key symbol; none for a name the settings would not accept.
std::optional<xcb_keysym_t> shortcutKeysym(const Shortcut& shortcut);
// The shortcut's modifiers as X modifier bits: Alt and Super wherever this keyboard puts them
// (Mod1 and Mod4 on nearly every one).
std::uint16_t shortcutBase(const KeyMap& map, const Shortcut& shortcut);

// Every modifier state the shortcut may arrive in: its own modifiers, with each combination of
// Caps Lock, Num Lock and Scroll Lock the user may have on.
std::vector<std::uint16_t> shortcutModifiers(const KeyMap& map, std::uint16_t base = CTRL_SHIFT);

// Grabs every key typing `keysym` under shortcutModifiers(). When the server refuses any of them,
// the grabs already taken are released (the shortcut works in every lock state or not at all)
// and the failure's text comes back.
std::optional<std::string> grabShortcut(xcb_connection_t* connection, xcb_window_t root,
                                        const KeyMap& map, ShortcutGrab& held,
                                        xcb_keysym_t keysym = KEYSYM_S,
                                        std::uint16_t base = CTRL_SHIFT);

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
