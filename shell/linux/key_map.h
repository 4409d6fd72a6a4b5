// The X server's keyboard mapping as the global keys need it: which keycodes type a symbol, and
// which modifier bit a lock key sets.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace nestrel {

inline constexpr xcb_keysym_t KEYSYM_S = 0x0073;            // XK_s
inline constexpr xcb_keysym_t KEYSYM_PRINT = 0xff61;        // XK_Print
inline constexpr xcb_keysym_t KEYSYM_NUM_LOCK = 0xff7f;     // XK_Num_Lock
inline constexpr xcb_keysym_t KEYSYM_SCROLL_LOCK = 0xff14;  // XK_Scroll_Lock

struct KeyMap {
  xcb_keycode_t firstKeycode = 0;
  int symbolsPerKeycode = 0;
  std::vector<xcb_keysym_t> symbols;  // symbolsPerKeycode per keycode, from firstKeycode on
  int keycodesPerModifier = 0;
  std::vector<xcb_keycode_t> modifiers;  // keycodesPerModifier for each of the 8 modifiers
};

// None when the server does not answer (the connection is gone).
std::optional<KeyMap> readKeyMap(xcb_connection_t* connection);

// Every keycode that types `keysym` on any level or group; empty when no key does.
std::vector<xcb_keycode_t> keycodesFor(const KeyMap& map, xcb_keysym_t keysym);

// The modifier mask a key typing `keysym` sets (Num Lock is usually Mod2); 0 when none does.
std::uint16_t modifierFor(const KeyMap& map, xcb_keysym_t keysym);

}  // namespace nestrel
