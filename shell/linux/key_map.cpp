// Reading the keyboard and modifier mappings.
#include "linux/key_map.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace nestrel {

namespace {

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// xcb hands replies out as malloc'd blocks, so they go back through free; a null reply becomes an
// empty pointer that tests false.
template <typename Reply>
Owned<Reply> own(Reply* reply) {
  return Owned<Reply>(reply, &std::free);
}

}  // namespace

std::optional<KeyMap> readKeyMap(xcb_connection_t* connection) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  // Both ends of the keycode range belong to it, hence the + 1: 8 to 255 makes 248 keycodes.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  // Both requests go out before either answer is awaited: one round trip, not two.
  const auto keyboardCookie = xcb_get_keyboard_mapping(connection, setup->min_keycode, count);
  const auto modifierCookie = xcb_get_modifier_mapping(connection);
  const auto keyboard = own(xcb_get_keyboard_mapping_reply(connection, keyboardCookie, nullptr));
  const auto modifiers = own(xcb_get_modifier_mapping_reply(connection, modifierCookie, nullptr));
  // Both answers are taken before either is tested, so whichever one did arrive is freed on this
  // path too.
  if (!keyboard || !modifiers) return std::nullopt;

  KeyMap map;
  map.firstKeycode = setup->min_keycode;
  map.symbolsPerKeycode = keyboard->keysyms_per_keycode;
  const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(keyboard.get());
  // The symbols lie inside the reply, which is freed on return; the map needs its own copy, and so
  // do the modifier keycodes below.
  map.symbols.assign(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(keyboard.get()));
  map.keycodesPerModifier = modifiers->keycodes_per_modifier;
  const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(modifiers.get());
  map.modifiers.assign(keycodes,
                       keycodes + xcb_get_modifier_mapping_keycodes_length(modifiers.get()));
  return map;
}

std::vector<xcb_keycode_t> keycodesFor(const KeyMap& map, xcb_keysym_t keysym) {
  std::vector<xcb_keycode_t> found;
  if (map.symbolsPerKeycode <= 0) return found;
  const std::size_t perKeycode = static_cast<std::size_t>(map.symbolsPerKeycode);
  // Each step is one keycode's row. With 7 symbols per keycode and a first keycode of 8, a match
  // in entries 14 to 20 is row 14 / 7 = 2, keycode 10. A keycode is listed once even if several of
  // its columns hold the symbol.
  for (std::size_t at = 0; at + perKeycode <= map.symbols.size(); at += perKeycode) {
    const auto first = map.symbols.begin() + static_cast<std::ptrdiff_t>(at);
    if (std::find(first, first + map.symbolsPerKeycode, keysym) != first + map.symbolsPerKeycode) {
      found.push_back(static_cast<xcb_keycode_t>(map.firstKeycode + at / perKeycode));
    }
  }
  return found;
}

std::uint16_t modifierFor(const KeyMap& map, xcb_keysym_t keysym) {
  const std::vector<xcb_keycode_t> keycodes = keycodesFor(map, keysym);
  for (std::size_t i = 0; i < map.modifiers.size(); ++i) {
    const xcb_keycode_t keycode = map.modifiers[i];
    // Unused slots of the modifier table hold 0, which is no keycode.
    if (keycode != 0 && std::find(keycodes.begin(), keycodes.end(), keycode) != keycodes.end()) {
      // The table runs modifier by modifier: with 4 keycodes each, slot 17 belongs to modifier 17
      // / 4 = 4, so the mask is 1 << 4, Mod2.
      const std::size_t modifier = i / static_cast<std::size_t>(map.keycodesPerModifier);
      return static_cast<std::uint16_t>(1u << modifier);
    }
  }
  return 0;
}

}  // namespace nestrel
