// A passive grab: Escape reaches us only while no other program holds the keyboard. A menu that
// is open holds it, and Escape then closes the menu, as its program means it to.
#include "linux/escape_grab.h"

#include <cstdlib>

#include "linux/key_map.h"

namespace nestrel {

namespace {

constexpr xcb_keysym_t KEYSYM_ESCAPE = 0xff1b;  // XK_Escape

}  // namespace

EscapeGrab::EscapeGrab() {
  int screen = 0;
  connection_ = xcb_connect(nullptr, &screen);
  if (xcb_connection_has_error(connection_)) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
    return;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screen && screens.rem > 1; ++i) xcb_screen_next(&screens);
  root_ = screens.data->root;
  if (const std::optional<KeyMap> map = readKeyMap(connection_)) {
    keycodes_ = keycodesFor(*map, KEYSYM_ESCAPE);
  }
  for (const xcb_keycode_t keycode : keycodes_) {
    xcb_grab_key(connection_, 0, root_, XCB_MOD_MASK_ANY, keycode, XCB_GRAB_MODE_ASYNC,
                 XCB_GRAB_MODE_ASYNC);
  }
  xcb_flush(connection_);
}

EscapeGrab::~EscapeGrab() {
  if (connection_ == nullptr) return;
  for (const xcb_keycode_t keycode : keycodes_) {
    xcb_ungrab_key(connection_, keycode, root_, XCB_MOD_MASK_ANY);
  }
  xcb_disconnect(connection_);
}

int EscapeGrab::descriptor() const {
  return connection_ != nullptr ? xcb_get_file_descriptor(connection_) : -1;
}

bool EscapeGrab::pressed() {
  if (connection_ == nullptr) return false;
  bool escape = false;
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    // A refused grab comes back as an error, which means only that the key is not ours.
    if ((event->response_type & 0x7f) == XCB_KEY_PRESS) escape = true;
    std::free(event);
  }
  return escape;
}

}  // namespace nestrel
