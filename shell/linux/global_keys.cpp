// The passive grab of Ctrl+Shift+S.
#include "linux/global_keys.h"

#include <cstdlib>
#include <utility>

namespace nestrel {

namespace {

std::string refusal(const xcb_generic_error_t& error) {
  if (error.error_code == XCB_ACCESS) return SHORTCUT_HELD_ELSEWHERE;
  return "the X server refused the grab (error " + std::to_string(error.error_code) + ")";
}

}  // namespace

std::optional<xcb_keysym_t> shortcutKeysym(const Shortcut& shortcut) {
  const std::string& key = shortcut.key;
  if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
    return static_cast<xcb_keysym_t>(key[0] - 'A' + 'a');  // the unshifted symbol, XK_a...
  }
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return static_cast<xcb_keysym_t>(key[0]);
  if (key.size() >= 2 && key[0] == 'F') {
    const int n = std::atoi(key.c_str() + 1);
    if (n >= 1 && n <= 24) return static_cast<xcb_keysym_t>(0xffbe + n - 1);  // XK_F1...
  }
  return std::nullopt;
}

std::uint16_t shortcutBase(const KeyMap& map, const Shortcut& shortcut) {
  constexpr xcb_keysym_t ALT_L = 0xffe9, SUPER_L = 0xffeb;
  std::uint16_t base = 0;
  if (shortcut.ctrl) base |= XCB_MOD_MASK_CONTROL;
  if (shortcut.shift) base |= XCB_MOD_MASK_SHIFT;
  if (shortcut.alt) {
    const std::uint16_t alt = modifierFor(map, ALT_L);
    base |= alt != 0 ? alt : static_cast<std::uint16_t>(XCB_MOD_MASK_1);
  }
  if (shortcut.meta) {
    const std::uint16_t super = modifierFor(map, SUPER_L);
    base |= super != 0 ? super : static_cast<std::uint16_t>(XCB_MOD_MASK_4);
  }
  return base;
}

std::vector<std::uint16_t> shortcutModifiers(const KeyMap& map, std::uint16_t base) {
  std::vector<std::uint16_t> locks{XCB_MOD_MASK_LOCK};
  for (const xcb_keysym_t lock : {KEYSYM_NUM_LOCK, KEYSYM_SCROLL_LOCK}) {
    const std::uint16_t mask = modifierFor(map, lock);
    // A lock key on one of the shortcut's modifiers would make the combinations collide with it.
    const std::uint16_t taken = base | XCB_MOD_MASK_LOCK;
    if (mask != 0 && (mask & taken) == 0) locks.push_back(mask);
  }
  std::vector<std::uint16_t> states;
  for (unsigned subset = 0; subset < (1u << locks.size()); ++subset) {
    std::uint16_t state = base;
    for (std::size_t i = 0; i < locks.size(); ++i) {
      if (subset & (1u << i)) state |= locks[i];
    }
    states.push_back(state);
  }
  return states;
}

std::optional<std::string> grabShortcut(xcb_connection_t* connection, xcb_window_t root,
                                        const KeyMap& map, ShortcutGrab& held, xcb_keysym_t keysym,
                                        std::uint16_t base) {
  held.keycodes = keycodesFor(map, keysym);
  held.modifiers = shortcutModifiers(map, base);
  held.base = base;
  if (held.keycodes.empty()) {
    held = {};
    return "no key of this keyboard types it";
  }
  // A refused grab comes back later as an X error; checked requests hand each error to us
  // instead of to whatever error handler the process has installed. All go out first, so the
  // whole set costs one round trip.
  std::vector<xcb_void_cookie_t> cookies;
  for (const xcb_keycode_t keycode : held.keycodes) {
    for (const std::uint16_t modifiers : held.modifiers) {
      cookies.push_back(xcb_grab_key_checked(connection, 0, root, modifiers, keycode,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
  }
  std::optional<std::string> failure;
  for (const xcb_void_cookie_t cookie : cookies) {
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    if (error == nullptr) continue;
    if (!failure) failure = refusal(*error);
    std::free(error);
  }
  if (xcb_connection_has_error(connection)) failure = "the connection to the X display broke";
  if (failure) releaseShortcut(connection, root, held);
  return failure;
}

void releaseShortcut(xcb_connection_t* connection, xcb_window_t root, ShortcutGrab& held) {
  // Releasing a combination another program holds is harmless: the server only removes our own.
  for (const xcb_keycode_t keycode : held.keycodes) {
    for (const std::uint16_t modifiers : held.modifiers) {
      xcb_ungrab_key(connection, keycode, root, modifiers);
    }
  }
  xcb_flush(connection);
  held = {};
}

bool RepeatFilter::isFreshPress(xcb_timestamp_t time) {
  const bool fresh = !down_ && !(releasedAt_ && *releasedAt_ == time);
  down_ = true;
  return fresh;
}

void RepeatFilter::release(xcb_timestamp_t time) {
  down_ = false;
  releasedAt_ = time;
}

}  // namespace nestrel
