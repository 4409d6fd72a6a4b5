#!/usr/bin/env python3
"""Small X clients of the tests' own, each writing what happens to it on standard output, one line
at a time.

  x_clients.py focus    a window titled "key-log" that takes the focus and writes
                        "press NAME" and "release NAME" for every key it receives
  x_clients.py grab     grabs Ctrl+Shift+S on the root window before nestrel can, writes "grabbed"
                        (or "refused"), then "shortcut" for every press it receives
  x_clients.py locks    writes the lock keys' state, "num on" or "num off", and ends
  x_clients.py presses N SPACING HOLD
                        presses Print Screen N times through the XTEST extension, SPACING
                        seconds apart, each released HOLD seconds after its press, writing
                        "released MS" with the wall-clock time in milliseconds at which each
                        release went to the server, and "done" at the end
  x_clients.py clipboard-manager
                        a clipboard manager: writes "ready" once it owns CLIPBOARD_MANAGER,
                        then "saved N" when a quitting program handed it N bytes of image/png
  x_clients.py clipboard-watch
                        writes "ready", then, each time the clipboard gets an owner, fetches its
                        image/png at once as clipboard managers do and writes "fetched MS N" with
                        the wall-clock time in milliseconds at which its N bytes had come
  x_clients.py pixel X Y
                        writes the red, green and blue the screen shows at (X, Y), as
                        "R G B", and ends
  x_clients.py screen PATH
                        writes what the whole screen shows to PATH as a binary PPM file (8-bit
                        RGB), read in strips, and ends
  x_clients.py changes X Y
                        writes "watching R G B" with the colour the screen shows at (X, Y),
                        then "changed MS R G B" with the wall-clock time in milliseconds at
                        which it first showed another (any channel off by more than 8), and
                        ends; for the benchmarks, which time what a person sees"""

import sys
import time

from Xlib import X, XK, Xatom, display, error
from Xlib.protocol import event
from Xlib.ext import xfixes, xtest

NAMES = {getattr(XK, n): n[3:] for n in dir(XK) if n.startswith("XK_")}


def say(*words):
    print(*words, flush=True)


def focus(d):
    screen = d.screen()
    window = screen.root.create_window(
        10, 10, 240, 120, 0, screen.root_depth, background_pixel=screen.white_pixel,
        event_mask=X.KeyPressMask | X.KeyReleaseMask)
    window.set_wm_name("key-log")
    window.set_wm_class("key-log", "KeyLog")
    window.map()
    d.sync()
    while True:
        event = d.next_event()
        if event.type in (X.KeyPress, X.KeyRelease):
            name = NAMES.get(d.keycode_to_keysym(event.detail, 0), str(event.detail))
            say("press" if event.type == X.KeyPress else "release", name)


def grab(d):
    root = d.screen().root
    refused = []
    handler = lambda err, *_: refused.append(err)
    keycode = d.keysym_to_keycode(XK.XK_s)
    # The plain combination only: nestrel's grabs under the lock keys would succeed, and it must
    # give those back too rather than keep a shortcut that works in some lock states only.
    root.grab_key(keycode, X.ControlMask | X.ShiftMask, False, X.GrabModeAsync, X.GrabModeAsync,
                  onerror=handler)
    d.sync()
    say("refused" if refused else "grabbed")
    while True:
        if d.next_event().type == X.KeyPress:
            say("shortcut")


def locks(d):
    leds = d.get_keyboard_control().led_mask
    say("num", "on" if leds & 2 else "off")


def presses(d, count, spacing, hold):
    keycode = d.keysym_to_keycode(XK.XK_Print)
    for _ in range(int(count)):
        xtest.fake_input(d, X.KeyPress, keycode)
        d.sync()
        time.sleep(float(hold))
        sent = time.time() * 1000
        xtest.fake_input(d, X.KeyRelease, keycode)
        d.flush()
        say("released", f"{sent:.3f}")
        time.sleep(float(spacing))
    d.sync()
    say("done")


def fetch_selection(d, window, selection, target, inbox, other=lambda e: None):
    """The selection's content as target, INCR transfers included, waiting for the owner's answer;
    None when it has none. Events that are no part of the transfer go to other."""
    INCR = d.intern_atom("INCR")

    def wait_for(kind, test):
        while True:
            e = d.next_event()
            if e.type == kind and test(e):
                return e
            other(e)

    window.convert_selection(selection, target, inbox, X.CurrentTime)
    d.flush()
    notify = wait_for(X.SelectionNotify, lambda e: e.selection == selection)
    if notify.property == X.NONE:
        return None
    reply = window.get_full_property(inbox, X.AnyPropertyType)
    window.delete_property(inbox)
    d.flush()
    if reply.property_type != INCR:
        return bytes(reply.value)
    data = b""
    while True:  # each new value of the property is the next piece; an empty one ends it
        wait_for(X.PropertyNotify, lambda e: e.atom == inbox and e.state == X.PropertyNewValue)
        piece = window.get_full_property(inbox, X.AnyPropertyType)
        window.delete_property(inbox)
        d.flush()
        if not piece or not len(piece.value):
            return data
        data += bytes(piece.value)


def clipboard_watch(d):
    """Copies the clipboard's image/png the moment it has a new owner, as clipboard managers do."""
    window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent,
                                           event_mask=X.PropertyChangeMask)
    CLIPBOARD, PNG = d.intern_atom("CLIPBOARD"), d.intern_atom("image/png")
    INBOX = d.intern_atom("NESTREL_TEST_INBOX")
    d.xfixes_query_version()
    d.xfixes_select_selection_input(window, CLIPBOARD, xfixes.XFixesSetSelectionOwnerNotifyMask)
    d.flush()
    say("ready")
    while True:
        e = d.next_event()
        # The library makes a class of its own for the extension's event: known by its name.
        if type(e).__name__ == "SetSelectionOwnerNotify" and e.owner.id != X.NONE:
            data = fetch_selection(d, window, CLIPBOARD, PNG, INBOX)
            say("fetched", round(time.time() * 1000), len(data or b""))


def clipboard_manager(d):
    """Owns CLIPBOARD_MANAGER; on SAVE_TARGETS from a quitting program copies the clipboard's
    image/png (INCR transfers included), answers, then owns CLIPBOARD and serves the copy, as the
    freedesktop.org clipboard manager convention has it."""
    window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent,
                                           event_mask=X.PropertyChangeMask)
    atom = d.intern_atom
    MANAGER, SAVE, CLIPBOARD = atom("CLIPBOARD_MANAGER"), atom("SAVE_TARGETS"), atom("CLIPBOARD")
    TARGETS, PNG, NULL = atom("TARGETS"), atom("image/png"), atom("NULL")
    INBOX = atom("NESTREL_TEST_INBOX")
    saved = [None]

    def serve_requests(e):
        if e.type == X.SelectionRequest:
            serve(e)

    def fetch(target):
        return fetch_selection(d, window, CLIPBOARD, target, INBOX, other=serve_requests)

    def answer(request, prop):
        request.requestor.send_event(event.SelectionNotify(
            time=request.time, requestor=request.requestor, selection=request.selection,
            target=request.target, property=prop))
        d.flush()

    def serve(request):
        """Requests for the saved copy once this program owns the clipboard."""
        if request.selection != CLIPBOARD or saved[0] is None:
            answer(request, X.NONE)
        elif request.target == TARGETS:
            request.requestor.change_property(request.property, Xatom.ATOM, 32, [TARGETS, PNG])
            answer(request, request.property)
        elif request.target == PNG:
            request.requestor.change_property(request.property, PNG, 8, saved[0])
            answer(request, request.property)
        else:
            answer(request, X.NONE)


    window.set_selection_owner(MANAGER, X.CurrentTime)
    d.flush()
    if d.get_selection_owner(MANAGER) != window:
        say("refused")
        return
    say("ready")
    while True:
        e = d.next_event()
        if e.type != X.SelectionRequest:
            continue
        if e.selection == MANAGER and e.target == SAVE:
            data = fetch(PNG)
            if data is not None:
                saved[0] = data
                window.set_selection_owner(CLIPBOARD, X.CurrentTime)
            e.requestor.change_property(e.property, NULL, 32, [])
            answer(e, e.property)
            say("saved", len(saved[0] or b''))
        else:
            serve(e)


def colour_at(d, x, y):
    image = d.screen().root.get_image(int(x), int(y), 1, 1, X.ZPixmap, 0xffffffff)
    blue, green, red = image.data[0], image.data[1], image.data[2]
    return red, green, blue


def pixel(d, x, y):
    say(*colour_at(d, x, y))


def screen(d, path):
    root = d.screen().root
    geometry = root.get_geometry()
    width, height = geometry.width, geometry.height
    with open(path, "wb") as out:
        out.write(f"P6\n{width} {height}\n255\n".encode())
        for top in range(0, height, 128):
            strip = min(128, height - top)
            data = root.get_image(0, top, width, strip, X.ZPixmap, 0xffffffff).data
            stride = len(data) // strip
            for y in range(strip):
                row = data[y * stride:y * stride + width * 4]
                rgb = bytearray(width * 3)
                rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
                out.write(rgb)


def changes(d, x, y):
    first = colour_at(d, x, y)
    say("watching", *first)
    while True:
        now = colour_at(d, x, y)
        if any(abs(a - b) > 8 for a, b in zip(now, first)):
            say("changed", round(time.time() * 1000), *now)
            return
        time.sleep(0.002)


def main():
    modes = {"focus": focus, "grab": grab, "locks": locks, "presses": presses,
             "clipboard-manager": clipboard_manager, "pixel": pixel, "screen": screen,
             "changes": changes, "clipboard-watch": clipboard_watch}
    if len(sys.argv) < 2 or sys.argv[1] not in modes:
        sys.exit(__doc__)
    try:
        modes[sys.argv[1]](display.Display(), *sys.argv[2:])
    except (error.ConnectionClosedError, KeyboardInterrupt, BrokenPipeError):
        pass


if __name__ == "__main__":
    main()
