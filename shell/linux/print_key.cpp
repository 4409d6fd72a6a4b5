// The Print Screen watch.
#include "linux/print_key.h"

#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>

namespace nestrel {

namespace {

// Raw events travel as generic events; a server without that extension accepts the selection
// and then has no way to send them.
bool carriesGenericEvents(xcb_connection_t* connection) {
  constexpr char NAME[] = "Generic Event Extension";
  // The protocol sends the name with its length, so the terminating zero is left out of the count.
  // A failed query gives a null reply, which reads as absent and which free accepts.
  xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
      connection, xcb_query_extension(connection, sizeof NAME - 1, NAME), nullptr);
  const bool present = reply != nullptr && reply->present;
  std::free(reply);
  return present;
}

}  // namespace

bool watchPrintKey(xcb_connection_t* connection, xcb_window_t root, PrintKeyWatch& watch) {
  // Cleared first, so each early return leaves extension at 0 and isPrintRelease() answers false.
  watch = {};
  // This answer is cached by xcb and belongs to the connection: unlike the replies here, it must
  // not be freed.
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
  if (extension == nullptr || !extension->present || !carriesGenericEvents(connection)) {
    return false;
  }
  xcb_input_xi_query_version_reply_t* version = xcb_input_xi_query_version_reply(
      connection, xcb_input_xi_query_version(connection, 2, 2), nullptr);
  if (version == nullptr) return false;
  // 2.1 and 3.0 pass, 2.0 does not.
  const bool recent =
      version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1);
  std::free(version);
  if (!recent) return false;

  // The request expects the mask words directly behind their header; the struct lays them out so,
  // and the 1 in the header counts the 32-bit words that follow.
  struct {
    xcb_input_event_mask_t head;
    std::uint32_t bits;
  } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
  xcb_generic_error_t* error = xcb_request_check(
      connection, xcb_input_xi_select_events_checked(connection, root, 1, &mask.head));
  if (error != nullptr) {
    std::free(error);
    return false;
  }
  // Set only once the server has accepted the selection, since a non-zero value means watching.
  watch.extension = extension->major_opcode;
  return true;
}

void remapPrintKey(const KeyMap& map, PrintKeyWatch& watch) {
  watch.keycodes = keycodesFor(map, KEYSYM_PRINT);
}

bool isPrintRelease(const PrintKeyWatch& watch, const xcb_generic_event_t& event) {
  // The top bit only marks events another client sent, so it is masked off before the comparison.
  if (watch.extension == 0 || (event.response_type & 0x7f) != XCB_GE_GENERIC) return false;
  const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
  // Other extensions' events share the generic type; both fields must match before the event may
  // be read as a raw key release.
  if (generic.extension != watch.extension || generic.event_type != XCB_INPUT_RAW_KEY_RELEASE) {
    return false;
  }
  const auto& raw = reinterpret_cast<const xcb_input_raw_key_release_event_t&>(event);
  // For a raw key event, detail is the keycode, so it compares directly with what remapPrintKey()
  // stored.
  return std::find(watch.keycodes.begin(), watch.keycodes.end(), raw.detail) !=
         watch.keycodes.end();
}

}  // namespace nestrel
