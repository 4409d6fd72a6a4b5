// Print Screen watched on the whole desktop without being taken from anyone: the input
// extension's raw key releases, which reach us beside the focused program, which still receives
// the key as usual.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "linux/key_map.h"

namespace nestrel {

struct PrintKeyWatch {
  std::uint8_t extension = 0;  // the input extension's major opcode, 0 when not watching
  std::vector<xcb_keycode_t> keycodes;
};

// Asks for raw key releases on the root window. False when the server lacks version 2.1 of the
// input extension (the first where raw events reach every client that asks) or the generic
// event extension that carries them, or refuses.
bool watchPrintKey(xcb_connection_t* connection, xcb_window_t root, PrintKeyWatch& watch);

// After a change of the keyboard mapping: Print Screen may sit on another key now.
void remapPrintKey(const KeyMap& map, PrintKeyWatch& watch);

// Whether `event` is a release of Print Screen, with or without modifiers. Auto-repeat makes no
// raw events, so a held key is released once.
bool isPrintRelease(const PrintKeyWatch& watch, const xcb_generic_event_t& event);

}  // namespace nestrel
