// The connection behind the global keys and the dispatch of its events.
#include "linux/key_triggers.h"

#include <cstdlib>
#include <utility>

namespace nestrel {

std::string shortcutFailed(const Shortcut& shortcut) {
  return "could not register " + shortcutText(shortcut) + ": ";
}

KeyTriggers::KeyTriggers(std::function<void()> capture,
                         std::function<void(const std::string&)> tell, const Shortcut& shortcut,
                         bool watchPrint)
    : capture_(std::move(capture)),
      tell_(std::move(tell)),
      shortcut_(shortcut),
      printWatched_(watchPrint) {
  int screen = 0;
  connection_ = xcb_connect(nullptr, &screen);
  if (xcb_connection_has_error(connection_)) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
    tell_(shortcutFailed(shortcut_) + "cannot connect to the X display");
    tell_(PRINT_KEY_UNWATCHED);
    return;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screen && screens.rem > 1; ++i) xcb_screen_next(&screens);
  root_ = screens.data->root;

  const std::optional<KeyMap> map = readKeyMap(connection_);
  if (!map) {
    tell_(shortcutFailed(shortcut_) + "the X display did not describe its keyboard");
    tell_(PRINT_KEY_UNWATCHED);
    return;
  }
  if (const auto failure = grab(*map, shortcut_, grab_)) {
    // Another program holding the combination keeps it; asking again on every keyboard change
    // would only repeat the message.
    shortcutRefused_ = true;
    tell_(*failure);
  }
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

std::optional<std::string> KeyTriggers::grab(const KeyMap& map, const Shortcut& shortcut,
                                             ShortcutGrab& held) {
  const std::optional<xcb_keysym_t> keysym = shortcutKeysym(shortcut);
  if (!keysym) return shortcutFailed(shortcut) + "it names no key";
  const std::optional<std::string> failure =
      grabShortcut(connection_, root_, map, held, *keysym, shortcutBase(map, shortcut));
  if (failure) return shortcutFailed(shortcut) + *failure;
  return std::nullopt;
}

std::optional<std::string> KeyTriggers::setShortcut(const Shortcut& shortcut) {
  if (connection_ == nullptr) return shortcutFailed(shortcut) + "cannot connect to the X display";
  const std::optional<KeyMap> map = readKeyMap(connection_);
  if (!map) return shortcutFailed(shortcut) + "the X display did not describe its keyboard";
  if (!shortcutRefused_ && shortcut == shortcut_) return std::nullopt;
  // The new one first: when it is refused, the old one is still held and goes on working.
  ShortcutGrab fresh;
  if (auto failure = grab(*map, shortcut, fresh)) return failure;
  releaseShortcut(connection_, root_, grab_);
  grab_ = std::move(fresh);
  shortcut_ = shortcut;
  shortcutRefused_ = false;
  shortcutRepeat_ = RepeatFilter{};
  return std::nullopt;
}

void KeyTriggers::handle(const xcb_generic_event_t& event) {
  switch (event.response_type & 0x7f) {
    case XCB_KEY_PRESS: {
      // Only the grab sends key events to this connection.
      const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(event);
      const bool shortcut = grab_.base != 0 && (press.state & grab_.base) == grab_.base;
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
      if (isPrintRelease(print_, event) && printWatched_) capture_();
  }
}

void KeyTriggers::keyboardChanged() {
  // S and Print Screen may sit on other keys now, and Num Lock on another modifier.
  const std::optional<KeyMap> map = readKeyMap(connection_);
  if (!map) return;
  if (print_.extension != 0) remapPrintKey(*map, print_);
  if (shortcutRefused_) return;
  const std::optional<xcb_keysym_t> keysym = shortcutKeysym(shortcut_);
  const std::uint16_t base = shortcutBase(*map, shortcut_);
  if (keysym && keycodesFor(*map, *keysym) == grab_.keycodes &&
      shortcutModifiers(*map, base) == grab_.modifiers) {
    return;
  }
  releaseShortcut(connection_, root_, grab_);
  if (const auto failure = grab(*map, shortcut_, grab_)) {
    shortcutRefused_ = true;
    tell_(*failure);
  }
}

}  // namespace nestrel
