#!/usr/bin/env python3
"""Reads the screen back at a few probe points, for timing what a person sees the same way for
every program: when the desktop's own picture shows dimmed, and when it shows as it was again.

  dim_watch.py read X,Y ...          writes "R,G,B" for each point, on one line, and ends
  dim_watch.py watch X,Y,R,G,B ...   R,G,B being what the point shows at rest: writes "watching",
                                     then "dimmed MS FACTOR" with the wall-clock time in ms at
                                     which every point first showed its own colour scaled by one
                                     common factor (a picture of the desktop under a dark veil,
                                     not a window drawn over it), then "restored MS" once every
                                     point shows its colour at rest again, and ends

Runs with an interpreter that has python3-xlib."""

import sys
import time

from Xlib import X, display

BRIGHT = 40  # channels darker than this say little about a factor: they only must not brighten
SPREAD = 0.1  # a veil scales every channel alike, give or take rounding
DIMMED = (0.1, 0.85)
SAME = 8


def say(*words):
    print(*words, flush=True)


def colours(root, points):
    out = []
    for x, y in points:
        data = root.get_image(x, y, 1, 1, X.ZPixmap, 0xffffffff).data
        out.append((data[2], data[1], data[0]))
    return out


def factor(now, rest):
    """The common factor every point's colour is scaled by, or None when there is none."""
    ratios = []
    for seen, was in zip(now, rest):
        for a, b in zip(seen, was):
            if b >= BRIGHT:
                ratios.append(a / b)
            elif a > b + SAME:
                return None
    if not ratios or max(ratios) - min(ratios) > SPREAD:
        return None
    ratios.sort()
    middle = ratios[len(ratios) // 2]
    return middle if DIMMED[0] <= middle <= DIMMED[1] else None


def watch(root, points, rest):
    say("watching")
    while True:
        found = factor(colours(root, points), rest)
        if found is not None:
            say("dimmed", f"{time.time() * 1000:.1f}", f"{found:.2f}")
            break
        time.sleep(0.002)
    while True:
        now = colours(root, points)
        if all(abs(a - b) <= SAME for seen, was in zip(now, rest) for a, b in zip(seen, was)):
            say("restored", f"{time.time() * 1000:.1f}")
            return
        time.sleep(0.005)


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("read", "watch"):
        sys.exit(__doc__)
    root = display.Display().screen().root
    fields = [tuple(int(v) for v in arg.split(",")) for arg in sys.argv[2:]]
    if sys.argv[1] == "read":
        say(" ".join(",".join(map(str, c)) for c in colours(root, [f[:2] for f in fields])))
    else:
        watch(root, [f[:2] for f in fields], [f[2:5] for f in fields])


if __name__ == "__main__":
    try:
        main()
    except (BrokenPipeError, KeyboardInterrupt):
        pass
