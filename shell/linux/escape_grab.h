// Escape for the whole desktop for a moment: while a delayed capture counts down, without taking
// the focus from the program whose menu is to be photographed.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace nestrel {

class EscapeGrab {
 public:
  // Grabs every key typing Escape, in any modifier state, on a connection of its own. A grab the
  // server refuses (another program holds Escape) leaves the key to that program.
  EscapeGrab();
  ~EscapeGrab();
  EscapeGrab(const EscapeGrab&) = delete;
  EscapeGrab& operator=(const EscapeGrab&) = delete;

  // The connection's descriptor, readable when events wait; -1 without a connection.
  int descriptor() const;
  // Reads what has arrived; whether Escape was pressed.
  bool pressed();

 private:
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
  std::vector<xcb_keycode_t> keycodes_;
  std::vector<std::uint16_t> modifiers_;
};

}  // namespace nestrel
