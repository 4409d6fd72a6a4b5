#!/usr/bin/env python3
"""Print Screen to a region overlay that takes input, through each program's real trigger, on one
Xvfb screen (1920x1080, openbox) in one run: nestrel in tray mode watching the key itself (its
overlay's first paint read from its paint trace, NESTREL_OVERLAY_TRACE), then Flameshot and ksnip
with the key bound to the command their users bind it to (their capture window shown); for each,
when the screen shows the dimmed picture. Each release goes to the server through XTEST; each
capture is cancelled with Escape. Prints figures, never fails on time.

Usage: bench/shell/key_to_overlay.py path/to/nestrel   (built with the editor's page)"""

import re
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "shell" / "tests" / "app"))
sys.path.insert(0, str(HERE.parents[1] / "bench" / "capture"))

from capture import show_known_picture  # noqa: E402
from drive import Driver, Failure  # noqa: E402
from screen_watch import ScreenWatch  # noqa: E402
from triggers import Client, openbox  # noqa: E402

ROUNDS = 5
OVERLAY = "^Select a region$"
PROBE = (384, 864)  # dimmed by every overlay, under none of their hints
PAINTED = re.compile(r"^nestrel: overlay paint .* at (\d+), ")


def press_print(d):
    """Presses and releases Print Screen; answers when the release went to the server, in ms."""
    presser = Client(d, "presses", "1", "0", "0.02")
    presser.wait_line("done", timeout=10)
    return float(next(line.split()[1] for line in presser.lines if line.startswith("released")))


def first_paint(shell, after):
    """When the overlay's first paint after the given line of standard error ended, in ms."""
    deadline = time.time() + 30
    while time.time() < deadline:
        for line in shell.lines[after:]:
            if m := PAINTED.match(line):
                return float(m.group(1))
        time.sleep(0.02)
    raise Failure("no overlay painted within 30 s")


def nestrel(d):
    d.env["NESTREL_OVERLAY_TRACE"] = "1"
    shell = d.shell("--tray")
    time.sleep(8)  # started and idle in the tray
    first, painted = [], []
    for _ in range(ROUNDS):
        mark = len(shell.lines)
        watch = ScreenWatch(d.env, *PROBE)
        released = press_print(d)
        first.append(first_paint(shell, mark) - released)
        shown = watch.changed()
        if shown:
            painted.append(shown - released)
        d.desktop.xdotool("key", "Escape")
        d.desktop.wait_visible(False, OVERLAY, timeout=20)
        time.sleep(1)
    shell.stop()
    return {"to the overlay's first paint": first, "to the dimmed picture on screen": painted}


def peer(d, start, command, window_class):
    if not shutil.which(start[0]):
        return None
    openbox(d, f"sh -c '{command}'")
    process = subprocess.Popen(start, env=d.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(6)
    shown, painted = [], []
    try:
        for _ in range(ROUNDS):
            before = set(d.desktop.xdotool("search", "--onlyvisible", "--class", window_class))
            watch = ScreenWatch(d.env, *PROBE)
            released = press_print(d)
            while time.time() * 1000 - released < 30000:
                now = set(d.desktop.xdotool("search", "--onlyvisible", "--class", window_class))
                if now - before:
                    shown.append(time.time() * 1000 - released)
                    break
                time.sleep(0.01)
            changed = watch.changed()
            if changed:
                painted.append(changed - released)
            time.sleep(0.5)
            d.desktop.xdotool("key", "Escape")
            time.sleep(1.5)
    finally:
        process.kill()
        process.wait()
    return {"to its capture window shown": shown, "to its dimmed picture on screen": painted}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    driver = Driver(sys.argv[1])
    try:
        openbox(driver)  # its own configuration sends Print Screen to a screenshot program
        show_known_picture(driver)  # a desktop the overlays' dimming shows on
        results = [("nestrel", nestrel(driver)),
                   ("flameshot", peer(driver, ["flameshot"], "flameshot gui", "flameshot")),
                   ("ksnip", peer(driver, ["ksnip"], "ksnip --rectarea", "ksnip"))]
    except Failure as failure:
        sys.exit(f"benchmark failed: {failure}")
    finally:
        driver.finish()
    print(f"Print Screen release at 1920x1080, median of {ROUNDS} (fastest, slowest), ms:")
    for name, figures in results:
        if figures is None:
            print(f"  {name:9} not installed")
            continue
        for what, times in figures.items():
            if times:
                print(f"  {name:9} {what}: {statistics.median(times):.0f} ({min(times):.0f}, {max(times):.0f})")
            else:
                print(f"  {name:9} {what}: never")


if __name__ == "__main__":
    main()
