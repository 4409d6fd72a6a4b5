#!/usr/bin/env python3
"""Recovery copies of a heavy document, timed through the real nestrel under Xvfb (1920x1080) with
openbox: a 3840x2160 screenshot document (its picture a PNG of several megabytes) opened from the
command line, then rectangles drawn with the real pointer, one every so often; for each, the time
from the release to its recovery copy on disk, and the copy's size. The copy waits for a pause of a
second by design, so the figure is that second plus the cost of taking the copy.

Prints figures, never fails on time.

Usage: bench/shell/recovery_copy.py path/to/nestrel   (built by scripts/test-shell.sh)"""

import os
import random
import statistics
import struct
import sys
import time
import zlib
from base64 import b64encode
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "shell" / "tests" / "app"))

from drive import Driver  # noqa: E402
from recovery import copies, draw, latest, started  # noqa: E402

MARKS = 5
WIDTH, HEIGHT = 3840, 2160


def heavy_png():
    """A 4K picture that does not compress to nothing: rows of noise among rows of a gradient."""
    random.seed(7)
    noise = b"\0" + bytes(random.getrandbits(8) for _ in range(WIDTH * 3))
    gradient = b"\0" + bytes(x * 255 // WIDTH for x in range(WIDTH) for _ in range(3))
    raw = b"".join(noise if y % 4 == 0 else gradient for y in range(HEIGHT))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))


def document(png):
    return (f'%tolvex 0 graphic/screenshot/v0\n\ngraphic @graphic/screenshot/v0 {{\n  title "Screenshot"\n'
            f'  status :draft\n  at 2026-12-18\n'
            f'  space {{ width {WIDTH}, height {HEIGHT}, unit :user, y-axis :down }}\n'
            f'  precision {{ coordinate 0.0001, rounding :half-even }}\n'
            f'  scene [ {{ role :image, x 0, y 0, width {WIDTH}, height {HEIGHT}, '
            f'source "data:image/png;base64,{b64encode(png).decode()}" }} ]\n}}\n')


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    d = Driver(sys.argv[1])
    try:
        path = d.work / "heavy.tolv"
        path.write_text(document(heavy_png()))
        shell = started(d, str(path))
        latest(shell, "the heavy document", lambda r: r["title"] == "Screenshot" and r["marks"] == 1, timeout=90)
        delays = []
        for i in range(MARKS):
            _, drawn = draw(d, shell, 1)
            deadline = time.time() + 30
            while time.time() < deadline:
                found = copies(d)
                if found and found[0].stat().st_mtime * 1000 > drawn["at"]:
                    break
                time.sleep(0.02)
            if not copies(d):
                sys.exit("no recovery copy within 30 s; nestrel said:\n" + "\n".join(shell.lines[-10:]))
            copy = copies(d)[0]
            delays.append(round(copy.stat().st_mtime * 1000 - drawn["at"]))
            time.sleep(1.5)
        print(f"figure  document size, MB: {path.stat().st_size / 1e6:.1f}")
        print(f"figure  recovery copy size, MB: {copies(d)[0].stat().st_size / 1e6:.1f}")
        print(f"figure  release to the copy on disk, ms, median of {MARKS}: {statistics.median(delays)}")
        print(f"figure  release to the copy on disk, runs, ms: {delays}")
        print(f"figure  load average: {os.getloadavg()[0]:.1f}")
    finally:
        d.finish()


if __name__ == "__main__":
    main()
