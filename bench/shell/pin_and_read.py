#!/usr/bin/env python3
"""Pin and Copy text, timed and weighed through the real nestrel under Xvfb (1920x1080) with
openbox, driven by the real pointer and keys:

- P to the pinned window's first paint, for a 1200x800 region: from the moment xdotool was asked
  to press P, and inside nestrel from the key's command to the paint (its own trace);
- an 800x400 region of UI text (13 px, dark on light) from T to the overlay closing and to the
  text on the clipboard, each reading in a recogniser process of its own;
- nestrel's own memory (PSS) at rest, after readings, and with 10 pins of 800x600 open.

Prints figures, never fails on time.

Usage: bench/shell/pin_and_read.py path/to/nestrel   (built by scripts/test-shell.sh)"""

import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "shell" / "tests" / "app"))

from capture import show_known_picture  # noqa: E402
from drive import Driver, check  # noqa: E402
from pin_text import (client_origin, open_overlay, own_pss, pins_on_screen, pointer, resident,  # noqa: E402
                      select, text_window_on_screen, tk_python)
from text_window import SIZE, expected  # noqa: E402

PINS = 10
READINGS = 7


def now():
    return time.time() * 1000


def pins(d):
    show_known_picture(d)
    shell = resident(d)
    xdo = pointer(d)
    keyed, inside = [], []
    for run in range(1, PINS + 1):
        open_overlay(d, shell, run)
        select(d, 300, 200, 1500, 1000)
        sent = now()
        xdo("key", "p")
        shown = shell.wait_trace("pin shown", count=run, timeout=10)["at"]
        keyed.append(shown - sent)
        inside.append(shown - shell.traces("region pinned")[run - 1]["at"])
        xdo("key", "Escape")
        shell.wait_trace("pin closed", count=run, timeout=10)
    d.figures.append((f"P to the 1200x800 pin's first paint at 1920x1080, median of {PINS}, ms",
                      round(statistics.median(keyed), 1)))
    d.figures.append(("the same, fastest and slowest, ms", (round(min(keyed), 1), round(max(keyed), 1))))
    d.figures.append(("inside nestrel, from the key's command to the pin's first paint, median, ms",
                      round(statistics.median(inside), 1)))

    # Memory: ten pins of 800x600 beside each other (overlapping), against nestrel at rest.
    time.sleep(2)
    rest = own_pss(shell)
    for run in range(PINS):
        open_overlay(d, shell, PINS + run + 1)
        left, top = 40 + 100 * run, 40 + 40 * run
        select(d, left, top, left + 800, top + 600)
        xdo("key", "p")
        shell.wait_trace("pin shown", count=PINS + run + 1, timeout=10)
    time.sleep(3)  # the editor a capture starts ends again with the pin
    pins_on_screen(d, PINS)
    held = own_pss(shell)
    d.figures.append(("nestrel's own PSS at rest, and with 10 pins of 800x600, MiB", (round(rest, 1), round(held, 1))))
    d.figures.append(("what 10 pins of 800x600 add, MiB (each picture is 1.83 MiB)", round(held - rest, 1)))


def readings(d):
    python = tk_python()
    window = subprocess.Popen([python, str(Path(__file__).resolve().parents[2] / "shell" / "tests" / "app" /
                                           "text_window.py"), "paragraph", "dark-on-light", "13", "200", "150"],
                              env=d.env, stdout=subprocess.PIPE, text=True)
    d.helpers.append(window)
    check(window.stdout.readline().strip() == "ready", "the text window did not start")
    x, y = client_origin(d, text_window_on_screen(d))
    xdo = pointer(d)

    def read(shell, count):
        open_overlay(d, shell, count)
        select(d, x, y, x + SIZE[0], y + SIZE[1])
        sent = now()
        xdo("key", "t")
        copied = shell.wait_trace("text copied", count=count, timeout=30)["at"]
        closed = shell.wait_trace("overlay closed", count=count, timeout=5)["at"]
        text = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=d.env, capture_output=True,
                              timeout=20).stdout.decode()
        check(text.splitlines()[0] == expected("paragraph").splitlines()[0], f"read {text!r}")
        return closed - sent, copied - sent

    copied, closing = [], []
    shell = resident(d)
    time.sleep(2)
    rest = own_pss(shell)
    for count in range(1, READINGS + 1):
        closed, done = read(shell, count)
        copied.append(done)
        closing.append(closed)
    time.sleep(3)  # the editor a capture starts ends again
    after = own_pss(shell)
    d.figures.append(("T to the overlay closed, 800x400 of 13 px text, median, ms", round(statistics.median(closing), 1)))
    d.figures.append((f"T to the text on the clipboard, median of {READINGS}, ms", round(statistics.median(copied))))
    d.figures.append(("the same, fastest and slowest, ms", (round(min(copied)), round(max(copied)))))
    d.figures.append(("nestrel's own PSS at rest, and after the readings, MiB", (round(rest, 1), round(after, 1))))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    driver = Driver(sys.argv[1])
    try:
        driver.run("pins", pins)
        driver.run("readings", readings)
    finally:
        driver.finish()
    for name, value in driver.figures:
        print(f"figure  {name}: {value}")
    sys.exit(1 if driver.failed else 0)


if __name__ == "__main__":
    main()
