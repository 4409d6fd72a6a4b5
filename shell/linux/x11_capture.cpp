// X11 capture through xcb: replies and errors come back per request, so nothing here installs a
// process-wide error handler that could fight with the toolkit's own connection.
#include "linux/x11_capture.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "core/editor_life.h"
#include "core/failure.h"

namespace nestrel {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> owned(T* reply) {
  return Reply<T>(reply, &std::free);
}

// A connection of its own for one photograph, window list or wait, closed when it goes out of
// scope. Whatever uses `c` in a destructor must be declared after it.
struct Connection {
  xcb_connection_t* c = nullptr;
  xcb_screen_t* screen = nullptr;

  Connection() {
    int number = 0;
    c = xcb_connect(nullptr, &number);
    if (xcb_connection_has_error(c)) {
      // xcb_connect returns an object even on failure, and it must still be disconnected. That
      // happens here because a constructor that throws never gets its destructor run.
      xcb_disconnect(c);
      c = nullptr;
      const char* name = std::getenv("DISPLAY");
      throw CommandFailure(std::string("cannot connect to the X display ") +
                           (name && *name ? name : "(DISPLAY is not set)"));
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the screen DISPLAY names: ":0.1" gives number 1, so one step. The test on `rem`
    // stops the walk at the end of the list.
    for (; it.rem && number > 0; --number) xcb_screen_next(&it);
    screen = it.data;
  }
  ~Connection() {
    if (c) xcb_disconnect(c);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
};

// Takes over the error and frees it before throwing. A null error, as when the connection broke
// instead of the server answering, is reported as code 0.
[[noreturn]] void refused(const char* what, xcb_generic_error_t* error) {
  const int code = error ? error->error_code : 0;
  std::free(error);
  throw CommandFailure(std::string("the X server refused ") + what + " (X error " +
                       std::to_string(code) + ")");
}

// How the root window's pixels are laid out in a Z-pixmap image.
struct PixelLayout {
  // How far to shift a pixel right to bring each channel into the low byte; 16, 8, 0 is the layout
  // toRgba() has a quicker loop for.
  int redShift = 16, greenShift = 8, blueShift = 0;
};

// Finds the root window's channel positions and throws for a layout toRgba() cannot read: anything
// but 32 bits per pixel, three channels of 8 bits and little-endian byte order.
PixelLayout layoutOf(const Connection& x) {
  const xcb_setup_t* setup = xcb_get_setup(x.c);
  int bitsPerPixel = 0;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
    // Depth and storage size differ: a screen of depth 24 commonly stores each pixel in 32 bits,
    // and it is the storage that toRgba() steps through.
    if (f.data->depth == x.screen->root_depth) bitsPerPixel = f.data->bits_per_pixel;
  }
  const xcb_visualtype_t* visual = nullptr;
  // The root visual may be listed under any depth, so the search covers them all and stops after
  // the depth that had it.
  for (auto d = xcb_screen_allowed_depths_iterator(x.screen); d.rem && !visual;
       xcb_depth_next(&d)) {
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
      if (v.data->visual_id == x.screen->root_visual) visual = v.data;
    }
  }
  const auto shiftOf = [](std::uint32_t mask) {
    int shift = 0;
    while (shift < 32 && ((mask >> shift) & 1) == 0) ++shift;
    // A mask of 0x00ff0000 has 16 zero bits below it and leaves 0xff, so the shift is 16. A 10-bit
    // channel such as 0x3ff00000 leaves 0x3ff and is turned down with -1.
    return ((mask >> shift) == 0xff) ? shift : -1;
  };
  PixelLayout layout;
  if (visual) {
    layout = {shiftOf(visual->red_mask), shiftOf(visual->green_mask), shiftOf(visual->blue_mask)};
  }
  if (bitsPerPixel != 32 || !visual || layout.redShift < 0 || layout.greenShift < 0 ||
      layout.blueShift < 0 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
    throw CommandFailure("the X display's pixel format (depth " +
                         std::to_string(x.screen->root_depth) + ", " +
                         std::to_string(bitsPerPixel) + " bits per pixel) is not supported");
  }
  return layout;
}

// 32-bit little-endian pixels to RGBA with alpha 255, whatever the server put in the fourth byte.
void toRgba(const std::uint8_t* from, std::size_t pixels, const PixelLayout& layout,
            std::uint8_t* to) {
  // The common layout swaps red and blue within one word instead of storing four bytes one by one.
  if (layout.redShift == 16 && layout.greenShift == 8 && layout.blueShift == 0) {
    for (std::size_t i = 0; i < pixels; ++i) {
      std::uint32_t v;
      // memcpy reads the word without asking anything of the buffer's alignment or type.
      std::memcpy(&v, from + i * 4, 4);
      // A pixel 0xaa112233 gives 0x11 | 0x2200 | 0x330000 | 0xff000000 = 0xff332211, stored as the
      // bytes 11 22 33 ff; the server's 0xaa is dropped.
      const std::uint32_t rgba =
          ((v >> 16) & 0xff) | (v & 0xff00) | ((v & 0xff) << 16) | 0xff000000u;
      std::memcpy(to + i * 4, &rgba, 4);  // bytes red, green, blue, alpha on a little-endian host
    }
    return;
  }
  for (std::size_t i = 0; i < pixels; ++i) {
    std::uint32_t v;
    std::memcpy(&v, from + i * 4, 4);
    // The cast keeps the low 8 bits, so the channels above this one fall away without a mask.
    to[i * 4] = static_cast<std::uint8_t>(v >> layout.redShift);
    to[i * 4 + 1] = static_cast<std::uint8_t>(v >> layout.greenShift);
    to[i * 4 + 2] = static_cast<std::uint8_t>(v >> layout.blueShift);
    to[i * 4 + 3] = 255;
  }
}

// One shared memory segment attached to the server, for as long as the photograph takes.
class SharedImage {
 public:
  // False when the server or the system refuses; the caller reads the plain way then.
  bool attach(xcb_connection_t* c, std::size_t bytes) {
    const auto* extension = xcb_get_extension_data(c, &xcb_shm_id);
    if (!extension || !extension->present) return false;
    id_ = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id_ < 0) return false;
    void* at = ::shmat(id_, nullptr, 0);
    // Marked for removal at once: the segment goes when both sides detach, even after a crash.
    ::shmctl(id_, IPC_RMID, nullptr);
    // shmat reports failure as -1, not null. The segment is already marked for removal, so this
    // return leaves none behind. Linux still lets the server attach a marked segment, which the
    // request below depends on.
    if (at == reinterpret_cast<void*>(-1)) return false;
    data_ = static_cast<std::uint8_t*>(at);
    c_ = c;
    segment_ = xcb_generate_id(c);
    // Having shared memory as an extension does not mean the server can reach this segment; one on
    // another machine cannot. The checked request waits for its verdict, so a refusal surfaces
    // here and not at the first copy.
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_shm_attach_checked(c, segment_, static_cast<std::uint32_t>(id_), 0));
    if (error) {
      std::free(error);
      // With the id back at 0 the destructor sends no detach for an attachment that never was;
      // data_ stays set, so this process's own mapping is still undone.
      segment_ = 0;
      return false;
    }
    return true;
  }
  // Needs the connection still open, so a SharedImage must be destroyed before its Connection. The
  // flush sends the detach, which would otherwise wait in xcb's buffer.
  ~SharedImage() {
    if (segment_) xcb_shm_detach(c_, segment_), xcb_flush(c_);
    if (data_) ::shmdt(data_);
  }
  std::uint32_t segment() const { return segment_; }
  const std::uint8_t* data() const { return data_; }

 private:
  xcb_connection_t* c_ = nullptr;
  int id_ = -1;
  std::uint32_t segment_ = 0;
  std::uint8_t* data_ = nullptr;
};

// About 4 MB: a 4K screen in eight strips, a 1080p one in two.
constexpr std::size_t STRIP_BYTES = std::size_t{4} << 20;

// The server serves no other client while held; released at the latest when this goes.
class ServerGrab {
 public:
  // The grab is only queued here; requests are served in order, so any copy asked for afterwards
  // runs under it.
  explicit ServerGrab(xcb_connection_t* c) : c_(c) { xcb_grab_server(c_); }
  ~ServerGrab() { release(); }
  ServerGrab(const ServerGrab&) = delete;
  ServerGrab& operator=(const ServerGrab&) = delete;
  // May be called early and again by the destructor: the cleared pointer makes the second call do
  // nothing.
  void release() {
    if (!c_) return;
    xcb_ungrab_server(c_);
    // Without the flush the ungrab could sit in the buffer while this thread goes on working, and
    // every other client would stay frozen.
    xcb_flush(c_);
    c_ = nullptr;
  }

 private:
  xcb_connection_t* c_;
};

// Lists the monitors with their place and size but no pixels yet; the result is never empty.
std::vector<MonitorShot> monitorsOf(const Connection& x) {
  std::vector<MonitorShot> monitors;
  const auto* randr = xcb_get_extension_data(x.c, &xcb_randr_id);
  if (randr && randr->present) {
    xcb_generic_error_t* error = nullptr;
    // The 1 asks for active monitors only.
    auto reply = owned(
        xcb_randr_get_monitors_reply(x.c, xcb_randr_get_monitors(x.c, x.screen->root, 1), &error));
    if (!reply) refused("the list of monitors", error);
    for (auto m = xcb_randr_get_monitors_monitors_iterator(reply.get()); m.rem;
         xcb_randr_monitor_info_next(&m)) {
      // An entry without area has no pixels to photograph.
      if (m.data->width == 0 || m.data->height == 0) continue;
      monitors.push_back(MonitorShot{m.data->x, m.data->y, m.data->width, m.data->height, {}});
    }
    if (!monitors.empty()) return monitors;
  }
  // A server without XRandR, or one that reports no active monitor: the screen is the monitor.
  monitors.push_back(MonitorShot{0, 0, x.screen->width_in_pixels, x.screen->height_in_pixels, {}});
  return monitors;
}

}  // namespace

bool x11DisplayAvailable() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  const bool ok = !xcb_connection_has_error(c);
  // Disconnecting is right in both cases, because a failed xcb_connect also returns an object that
  // has to be released.
  xcb_disconnect(c);
  return ok;
}

std::vector<MonitorShot> X11Capture::photographMonitors() {
  // Declared first and so destroyed last: the shared segments and the server grab below still use
  // the connection when they are undone.
  const Connection x;
  const PixelLayout layout = layoutOf(x);
  std::vector<MonitorShot> monitors = monitorsOf(x);
  // The screen is read in strips, so that only two strips, not a whole 4K screen, lie in shared
  // memory beside the picture they become. While the server copies one strip, this thread
  // converts the one before: the two cores work at once. The server is held for the strips'
  // span, so that no window draws between two of them and the picture is one moment.
  std::uint32_t widest = 1;
  // Starting at 1 keeps the division below from dividing by zero.
  for (const MonitorShot& m : monitors) widest = std::max(widest, m.width);
  // At 3840 pixels a row takes 15360 bytes, so 4194304 / 15360 gives 273 rows; at 1920 it is 546.
  // The lower bound of 1 keeps the loop over `top` advancing even if a single row were larger than
  // a strip.
  const auto stripRows =
      static_cast<std::uint32_t>(std::max<std::size_t>(1, STRIP_BYTES / (std::size_t{widest} * 4)));
  // Points into `monitors`, so that vector must not grow or shrink from here on.
  struct Strip {
    MonitorShot* monitor;
    std::uint32_t top, rows;
  };
  std::vector<Strip> strips;
  for (MonitorShot& m : monitors) {
    // Full size at once: each strip is then converted straight to its own place in the picture.
    m.rgba.resize(std::size_t{m.width} * m.height * 4);
    for (std::uint32_t top = 0; top < m.height; top += stripRows) {
      // The last strip takes what is left: 2160 rows in strips of 273 make seven full ones and one
      // of 249.
      strips.push_back({&m, top, std::min(stripRows, m.height - top)});
    }
  }
  // Sized for the widest monitor, so a strip of any monitor fits either segment.
  const std::size_t stripBytes = std::size_t{widest} * stripRows * 4;
  SharedImage shared[2];
  // Both segments or neither. If the second attach fails, the first stays attached unused until
  // return and the strips come through the connection instead.
  const bool viaShared = shared[0].attach(x.c, stripBytes) && shared[1].attach(x.c, stripBytes);
  sharedMemory_ = viaShared;

  // Only the vector of the chosen way is filled; the loop below reads the same one.
  std::vector<xcb_shm_get_image_cookie_t> sharedCookies(strips.size());
  std::vector<xcb_get_image_cookie_t> plainCookies(strips.size());
  // Queues the copy of strip i without waiting. Strips alternate between the segments by i % 2, so
  // no more than two may be under way: strip i + 2 would overwrite strip i.
  const auto ask = [&](std::size_t i) {
    const Strip& s = strips[i];
    const auto left = static_cast<std::int16_t>(s.monitor->x);
    // Positions are relative to the root window: a monitor at y = 1080 has its strip from row 273
    // copied from y = 1353.
    const auto top = static_cast<std::int16_t>(s.monitor->y + static_cast<std::int32_t>(s.top));
    const auto width = static_cast<std::uint16_t>(s.monitor->width);
    const auto rows = static_cast<std::uint16_t>(s.rows);
    if (viaShared) {
      sharedCookies[i] = xcb_shm_get_image(x.c, x.screen->root, left, top, width, rows, ~0u,
                                           XCB_IMAGE_FORMAT_Z_PIXMAP, shared[i % 2].segment(), 0);
    } else {
      plainCookies[i] = xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.screen->root, left, top,
                                      width, rows, ~0u);
    }
  };
  ServerGrab grab(x.c);
  // Only queued here; waiting for its reply in the loop's first round also sends it, with the grab
  // ahead of it.
  if (!strips.empty()) ask(0);
  std::vector<bool> cut(monitors.size(), false);  // a monitor whose pixels came short
  for (std::size_t i = 0; i < strips.size(); ++i) {
    xcb_generic_error_t* error = nullptr;
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    // Declared outside the branch because `data` points into this reply, which must live until the
    // strip is converted. In the shared case the reply carries only the size and may go at once.
    Reply<xcb_get_image_reply_t> plain = owned<xcb_get_image_reply_t>(nullptr);
    if (viaShared) {
      // The reply also signals that the server has finished writing, so the segment may be read
      // from here on.
      auto reply = owned(xcb_shm_get_image_reply(x.c, sharedCookies[i], &error));
      // Throwing from here still releases the server, through the destructor of `grab`.
      if (!reply) refused("to copy the screen", error);
      data = shared[i % 2].data();
      length = reply->size;
    } else {
      plain = owned(xcb_get_image_reply(x.c, plainCookies[i], &error));
      if (!plain) refused("to copy the screen", error);
      data = xcb_get_image_data(plain.get());
      length = static_cast<std::size_t>(xcb_get_image_data_length(plain.get()));
    }
    // The next strip goes into the other segment, which this thread is done with.
    if (i + 1 < strips.size()) {
      ask(i + 1);
      // Sent now, not at the next wait, so that the server copies while this thread converts the
      // strip in hand.
      xcb_flush(x.c);
    } else {
      // The last copy is in, so other programs may draw again while its conversion is still to do.
      grab.release();
    }
    const Strip& s = strips[i];
    const auto index = static_cast<std::size_t>(s.monitor - monitors.data());
    // The picture was shortened, so a later strip's offset would lie beyond its end. The check
    // comes after the reply and the next request, which keeps the other monitors' strips coming.
    if (cut[index]) continue;
    const std::size_t pixels = std::size_t{s.monitor->width} * s.rows;
    const std::size_t at = std::size_t{s.monitor->width} * s.top * 4;
    // The composer names the monitor whose pixels fall short; a short copy converts what came.
    const std::size_t got = std::min(pixels, length / 4);
    toRgba(data, got, layout, s.monitor->rgba.data() + at);
    if (got < pixels) {
      // Keeps just the unbroken run of pixels from the top: a strip starting at byte `at` that
      // brought 100 pixels leaves at + 400 bytes.
      s.monitor->rgba.resize(at + got * 4);
      cut[index] = true;
    }
  }
  return monitors;
}

namespace {

// Indexes into ATOM_NAMES and the `atoms` array of windows(); the order here and in ATOM_NAMES
// must match entry by entry.
enum Atom {
  CLIENT_LIST_STACKING,
  CLIENT_LIST,
  CURRENT_DESKTOP,
  WM_NAME_UTF8,
  UTF8_STRING,
  WM_TYPE,
  WM_STATE,
  STATE_HIDDEN,
  WM_DESKTOP,
  FRAME_EXTENTS,
  GTK_FRAME_EXTENTS,
  WM_PID,
  TYPE_NORMAL,
  TYPE_DIALOG,
  TYPE_UTILITY,
  TYPE_TOOLBAR,
  TYPE_MENU,
  TYPE_DROPDOWN_MENU,
  TYPE_POPUP_MENU,
  TYPE_DOCK,
  TYPE_DESKTOP,
  TYPE_SPLASH,
  TYPE_NOTIFICATION,
  TYPE_TOOLTIP,
  TYPE_COMBO,
  TYPE_DND,
  ATOM_COUNT
};

// A name too many does not compile, but one too few leaves a null entry that strlen would then
// read, so both lists have to be extended together.
constexpr const char* ATOM_NAMES[ATOM_COUNT] = {
    "_NET_CLIENT_LIST_STACKING",
    "_NET_CLIENT_LIST",
    "_NET_CURRENT_DESKTOP",
    "_NET_WM_NAME",
    "UTF8_STRING",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_DESKTOP",
    "_NET_FRAME_EXTENTS",
    "_GTK_FRAME_EXTENTS",
    "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_TOOLBAR",
    "_NET_WM_WINDOW_TYPE_MENU",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_WINDOW_TYPE_SPLASH",
    "_NET_WM_WINDOW_TYPE_NOTIFICATION",
    "_NET_WM_WINDOW_TYPE_TOOLTIP",
    "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_WINDOW_TYPE_DND",
};

WindowType typeOf(xcb_atom_t atom, const xcb_atom_t* atoms) {
  // Atom numbers are handed out by the running server, so the table maps through `atoms` and
  // cannot be a switch on constants.
  const std::pair<Atom, WindowType> TYPES[] = {
      {TYPE_NORMAL, WindowType::Normal},
      {TYPE_DIALOG, WindowType::Dialog},
      {TYPE_UTILITY, WindowType::Utility},
      {TYPE_TOOLBAR, WindowType::Toolbar},
      {TYPE_MENU, WindowType::Menu},
      {TYPE_DROPDOWN_MENU, WindowType::Menu},
      {TYPE_POPUP_MENU, WindowType::Menu},
      {TYPE_DOCK, WindowType::Dock},
      {TYPE_DESKTOP, WindowType::Desktop},
      {TYPE_SPLASH, WindowType::Splash},
      {TYPE_NOTIFICATION, WindowType::Notification},
      {TYPE_TOOLTIP, WindowType::Transient},
      {TYPE_COMBO, WindowType::Transient},
      {TYPE_DND, WindowType::Transient},
  };
  for (const auto& [name, type] : TYPES) {
    if (atoms[name] == atom) return type;
  }
  // A type outside the table is treated as an ordinary window.
  return WindowType::Normal;
}

using PropertyReply = Reply<xcb_get_property_reply_t>;

// Errors are dropped and show up as a null reply, as for a window that has just closed; values32()
// and text() turn that into an empty result.
PropertyReply property(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
  return owned(xcb_get_property_reply(c, cookie, nullptr));
}

// The 32-bit values of a property, or none.
std::vector<std::uint32_t> values32(const PropertyReply& reply) {
  // The format is 0 when the window lacks the property, so absence and a wrong format both end
  // here.
  if (!reply || reply->format != 32) return {};
  const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes: 12 bytes are 3 values.
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  return std::vector<std::uint32_t>(data, data + count);
}

std::string text(const PropertyReply& reply) {
  if (!reply || reply->format != 8) return {};
  // Property text has no terminating zero; its length comes with the reply.
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

Edges edges(const PropertyReply& reply) {
  const auto v = values32(reply);
  // All four sides or none: a shorter list gives the default Edges.
  if (v.size() < 4) return {};
  // left, right, top, bottom
  return Edges{static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]),
               static_cast<std::int32_t>(v[2]), static_cast<std::int32_t>(v[3])};
}

}  // namespace

// Asks in batches: the atoms first, then the window list, then everything about every window,
// since each batch needs the answers of the one before. A window that vanishes in between is left
// out.
WindowSnapshot X11Capture::windows() {
  WindowSnapshot snapshot;
  std::unique_ptr<Connection> x;
  // No display means an empty list here, where photographMonitors() lets the same failure through
  // to its caller.
  try {
    x = std::make_unique<Connection>();
  } catch (const CommandFailure&) {
    return snapshot;
  }
  xcb_connection_t* c = x->c;
  const xcb_window_t root = x->screen->root;
  xcb_atom_t atoms[ATOM_COUNT] = {};
  {
    xcb_intern_atom_cookie_t cookies[ATOM_COUNT];
    for (int i = 0; i < ATOM_COUNT; ++i) {
      // The 0 has the server create a name it does not know yet, so a missing atom means a failed
      // request.
      cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(ATOM_NAMES[i])),
                                   ATOM_NAMES[i]);
    }
    for (int i = 0; i < ATOM_COUNT; ++i) {
      auto reply = owned(xcb_intern_atom_reply(c, cookies[i], nullptr));
      atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
  }
  // `longs` limits the answer in units of 4 bytes: the default 64 is 256 bytes, and the 256 used
  // for titles is 1024.
  const auto get = [&](xcb_window_t w, Atom name, xcb_atom_t type, std::uint32_t longs = 64) {
    return xcb_get_property(c, 0, w, atoms[name], type, 0, longs);
  };
  // This list runs from the bottom window to the top. The plain client list, used when it is
  // missing or empty, is in the order the windows were first managed, so front to back is then
  // only approximate.
  auto stacking = values32(property(c, get(root, CLIENT_LIST_STACKING, XCB_ATOM_WINDOW, 1 << 16)));
  if (stacking.empty())
    stacking = values32(property(c, get(root, CLIENT_LIST, XCB_ATOM_WINDOW, 1 << 16)));
  const auto desktop = values32(property(c, get(root, CURRENT_DESKTOP, XCB_ATOM_CARDINAL)));
  snapshot.currentDesktop = desktop.empty() ? 0 : desktop[0];

  // Every question for every window goes out before the first answer is read.
  struct Asked {
    xcb_window_t window;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    // The geometry's own position is relative to the parent, which is often the window manager's
    // frame; translating the window's 0,0 gives its place on the root.
    xcb_translate_coordinates_cookie_t position;
    xcb_get_property_cookie_t name, plainName, type, state, desktop, frame, shadow, pid;
  };
  std::vector<Asked> asked;
  for (auto w = stacking.rbegin(); w != stacking.rend(); ++w) {  // front-most first
    asked.push_back(
        Asked{*w, xcb_get_window_attributes(c, *w), xcb_get_geometry(c, *w),
              xcb_translate_coordinates(c, *w, root, 0, 0),
              get(*w, WM_NAME_UTF8,
                  atoms[UTF8_STRING] ? atoms[UTF8_STRING] : xcb_atom_t{XCB_ATOM_ANY}, 256),
              xcb_get_property(c, 0, *w, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256),
              get(*w, WM_TYPE, XCB_ATOM_ATOM), get(*w, WM_STATE, XCB_ATOM_ATOM),
              get(*w, WM_DESKTOP, XCB_ATOM_CARDINAL), get(*w, FRAME_EXTENTS, XCB_ATOM_CARDINAL),
              get(*w, GTK_FRAME_EXTENTS, XCB_ATOM_CARDINAL), get(*w, WM_PID, XCB_ATOM_CARDINAL)});
  }
  const auto ownPid = static_cast<std::uint32_t>(::getpid());
  for (const Asked& a : asked) {
    // Every reply is collected before the test below, so a window that is skipped leaves none
    // waiting in the connection.
    auto attributes = owned(xcb_get_window_attributes_reply(c, a.attributes, nullptr));
    auto geometry = owned(xcb_get_geometry_reply(c, a.geometry, nullptr));
    auto position = owned(xcb_translate_coordinates_reply(c, a.position, nullptr));
    auto name = property(c, a.name), plainName = property(c, a.plainName);
    auto type = property(c, a.type), state = property(c, a.state);
    auto onDesktop = property(c, a.desktop), frame = property(c, a.frame);
    auto shadow = property(c, a.shadow), pid = property(c, a.pid);
    if (!attributes || !geometry || !position) continue;  // gone while we asked
    WindowRecord record;
    record.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    for (const std::uint32_t s : values32(state)) {
      if (s == atoms[STATE_HIDDEN]) record.hidden = true;
    }
    record.title = text(name);
    // Older programs set only WM_NAME.
    if (record.title.empty()) record.title = text(plainName);
    const auto types = values32(type);
    // A window may list several types in order of preference; the first one decides.
    if (!types.empty()) record.type = typeOf(types[0], atoms);
    if (const auto d = values32(onDesktop); !d.empty()) record.desktop = d[0];
    const auto owner = values32(pid);
    // A window that gives no process id counts as someone else's.
    record.ours = !owner.empty() && owner[0] == ownPid;
    record.x = position->dst_x;
    record.y = position->dst_y;
    record.width = geometry->width;
    record.height = geometry->height;
    record.frame = edges(frame);
    record.shadow = edges(shadow);
    snapshot.windows.push_back(std::move(record));
  }
  return snapshot;
}

namespace {

// The child of the root that holds `window`: the window manager's frame, or the window itself.
xcb_window_t topOf(const Connection& x, xcb_window_t window) {
  // A framed window takes two rounds: the first moves to the frame, the second sees that the
  // frame's parent is the root and returns it. The limit of 16 ends the climb in any case, and a
  // failed query returns the last window reached.
  for (int depth = 0; depth < 16; ++depth) {
    const auto tree = owned(xcb_query_tree_reply(x.c, xcb_query_tree(x.c, window), nullptr));
    if (!tree || tree->parent == XCB_NONE || tree->parent == tree->root) return window;
    window = tree->parent;
  }
  return window;
}

bool viewable(const Connection& x, xcb_window_t window) {
  const auto attributes =
      owned(xcb_get_window_attributes_reply(x.c, xcb_get_window_attributes(x.c, window), nullptr));
  // Viewable requires all ancestors to be mapped too. A destroyed window gives no reply and counts
  // as not viewable, which ends the wait for it.
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool compositing(const Connection& x) {
  const std::string name = "_NET_WM_CM_S0";
  // The 1 asks for the atom only if it already exists: a name nobody has registered has no
  // selection owner either, so no compositor has claimed it.
  const auto atom = owned(xcb_intern_atom_reply(
      x.c, xcb_intern_atom(x.c, 1, static_cast<std::uint16_t>(name.size()), name.c_str()),
      nullptr));
  if (!atom || atom->atom == XCB_NONE) return false;
  // A compositing manager announces itself by owning this selection, so any owner at all is the
  // answer.
  const auto owner =
      owned(xcb_get_selection_owner_reply(x.c, xcb_get_selection_owner(x.c, atom->atom), nullptr));
  return owner && owner->owner != XCB_NONE;
}

}  // namespace

void X11Capture::waitUntilUnmapped(std::uint64_t window, std::chrono::milliseconds limit) {
  // One deadline for both waits below, on a clock that changes of the system time do not move.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  try {
    const Connection x;
    const xcb_window_t client = static_cast<xcb_window_t>(window);
    // The frame is looked up while the window is still inside it: a window manager takes its frame
    // away once the window is gone.
    const xcb_window_t frame = client != XCB_NONE ? topOf(x, client) : XCB_NONE;
    // The wait lasts while either of the two still shows, since frame and window may be unmapped
    // at different moments. Window 0 skips the loop but not the compositor's share below.
    while (frame != XCB_NONE && (viewable(x, frame) || viewable(x, client)) &&
           std::chrono::steady_clock::now() < deadline) {
      // Polling needs no event selection on a window of another connection; the pause keeps it
      // from flooding the server with requests.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A compositor shows its own composed picture, in which the window remains until the next
    // repaint. The extra time ends at the deadline: with 10 ms left and a longer COMPOSITOR_FRAME,
    // it sleeps 10 ms.
    if (compositing(x)) {
      std::this_thread::sleep_until(
          std::min(deadline, std::chrono::steady_clock::now() + COMPOSITOR_FRAME));
    }
  } catch (const CommandFailure&) {
    // Without a connection nothing can be seen: the whole wait, as a system that cannot tell.
    std::this_thread::sleep_until(deadline);
  }
}

}  // namespace nestrel
