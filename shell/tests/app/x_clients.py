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
                        release went to the server, and "done" at the end"""

import sys

import time

from Xlib import X, XK, display, error
from Xlib.ext import xtest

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


def main():
    modes = {"focus": focus, "grab": grab, "locks": locks, "presses": presses}
    if len(sys.argv) < 2 or sys.argv[1] not in modes:
        sys.exit(__doc__)
    try:
        modes[sys.argv[1]](display.Display(), *sys.argv[2:])
    except (error.ConnectionClosedError, KeyboardInterrupt, BrokenPipeError):
        pass


if __name__ == "__main__":
    main()
