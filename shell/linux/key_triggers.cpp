// The connection behind the global keys and the dispatch of its events.
#include "linux/key_triggers.h"

#include <cstdlib>
#include <utility>

namespace nestrel {

namespace {

constexpr std::uint16_t SHORTCUT_MODIFIERS = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;

}  // namespace

KeyTriggers::KeyTriggers(std::function<void()> capture,
                         std::function<void(const std::string&)> tell)
    : capture_(std::move(capture)), tell_(std::move(tell)) {
  int screen = 0;
  connection_ = xcb_connect(nullptr, &screen);
  if (xcb_connection_has_error(connection_)) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
    tell_(std::string(SHORTCUT_FAILED) + "cannot connect to the X display");
    tell_(PRINT_KEY_UNWATCHED);
    return;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screen && screens.rem > 1; ++i) xcb_screen_next(&screens);
  root_ = screens.data->root;

  const std::optional<KeyMap> map = readKeyMap(connection_);
  if (!map) {
    tell_(std::string(SHORTCUT_FAILED) + "the X display did not describe its keyboard");
    tell_(PRINT_KEY_UNWATCHED);
    return;
  }
  grab(*map);
  if (watchPrintKey(connection_, root_, print_)) {
    remapPrintKey(*map, print_);
  } else {
    tell_(PRINT_KEY_UNWATCHED);
  }
}

KeyTriggers::~KeyTriggers() {
  if (connection_ == nullptr) return;
  // Closing the connection drops the grabs too; releasing them first leaves nothing to chance.
  releaseShortcut(connection_, root_, grab_);
  xcb_disconnect(connection_);
}

int KeyTriggers::descriptor() const {
  return connection_ != nullptr ? xcb_get_file_descriptor(connection_) : -1;
}

bool KeyTriggers::handleEvents() {
  if (connection_ == nullptr) return false;
  // Answers awaited during setup or a remap may have brought events along that the descriptor
  // no longer announces; polling empties both what is queued and the socket.
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    handle(*event);
    std::free(event);
  }
  return !xcb_connection_has_error(connection_);
}

void KeyTriggers::grab(const KeyMap& map) {
  const std::optional<std::string> failure = grabShortcut(connection_, root_, map, grab_);
  if (!failure) return;
  // Another program holding the combination keeps it; asking again on every keyboard change
  // would only repeat the message.
  shortcutRefused_ = true;
  tell_(SHORTCUT_FAILED + *failure);
}

void KeyTriggers::handle(const xcb_generic_event_t& event) {
  switch (event.response_type & 0x7f) {
    case XCB_KEY_PRESS: {
      // Only the grab sends key events to this connection.
      const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(event);
      const bool shortcut = (press.state & SHORTCUT_MODIFIERS) == SHORTCUT_MODIFIERS;
      if (shortcutRepeat_.isFreshPress(press.time) && shortcut) capture_();
      break;
    }
    case XCB_KEY_RELEASE:
      shortcutRepeat_.release(reinterpret_cast<const xcb_key_release_event_t&>(event).time);
      break;
    case XCB_MAPPING_NOTIFY:
      if (reinterpret_cast<const xcb_mapping_notify_event_t&>(event).request !=
          XCB_MAPPING_POINTER) {
        keyboardChanged();
      }
      break;
    default:
      if (isPrintRelease(print_, event)) capture_();
  }
}

void KeyTriggers::keyboardChanged() {
  // S and Print Screen may sit on other keys now, and Num Lock on another modifier.
  const std::optional<KeyMap> map = readKeyMap(connection_);
  if (!map) return;
  if (print_.extension != 0) remapPrintKey(*map, print_);
  if (shortcutRefused_) return;
  if (keycodesFor(*map, KEYSYM_S) == grab_.keycodes && shortcutModifiers(*map) == grab_.modifiers) {
    return;
  }
  releaseShortcut(connection_, root_, grab_);
  grab(*map);
}

}  // namespace nestrel
