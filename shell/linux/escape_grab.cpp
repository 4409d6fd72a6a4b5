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
  const std::optional<KeyMap> map = readKeyMap(connection_);
  if (!map) return;
  keycodes_ = keycodesFor(*map, KEYSYM_ESCAPE);
  // Escape alone, under every state of the lock keys: a grab of any modifiers would be refused
  // as a whole wherever a window manager holds one combination, such as Alt+Escape.
  modifiers_ = {0, XCB_MOD_MASK_LOCK};
  if (const std::uint16_t num = modifierFor(*map, KEYSYM_NUM_LOCK); num != 0) {
    modifiers_.push_back(num);
    modifiers_.push_back(num | XCB_MOD_MASK_LOCK);
  }
  for (const xcb_keycode_t keycode : keycodes_) {
    for (const std::uint16_t modifiers : modifiers_) {
      xcb_grab_key(connection_, 0, root_, modifiers, keycode, XCB_GRAB_MODE_ASYNC,
                   XCB_GRAB_MODE_ASYNC);
    }
  }
  xcb_flush(connection_);
}

EscapeGrab::~EscapeGrab() {
  if (connection_ == nullptr) return;
  for (const xcb_keycode_t keycode : keycodes_) {
    for (const std::uint16_t modifiers : modifiers_)
      xcb_ungrab_key(connection_, keycode, root_, modifiers);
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
