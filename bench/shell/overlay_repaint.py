#!/usr/bin/python3
"""The overlay's repaints at 3840x2160 on Xvfb (openbox, two xterms to hover over): the real
nestrel started with --capture and its paint trace on (NESTREL_OVERLAY_TRACE), the pointer moved
through XTEST as a mouse moves it. For each input that changes what is shown: the time from the
input being sent to the paint that answers it having ended (wall clock, X round trip and Qt's event
delivery included), the paint's own time, and the share of the window it covered. Three gestures:
hovering from window to window, drawing a region, pulling its corner grip. Prints figures, never
fails on time.

Usage: bench/shell/overlay_repaint.py path/to/nestrel   (needs python3-xlib)"""

import re
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "shell" / "tests" / "app"))
sys.path.insert(0, str(HERE.parents[1] / "bench" / "capture"))

from Xlib import X, display  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

from capture import known, png_file  # noqa: E402
from peers import Screen  # noqa: E402

WIDTH, HEIGHT = 3840, 2160
PAINT = re.compile(r"^nestrel: overlay paint ([\d.]+) ms, [^,]*, at (\d+), .* rectangles of (\d+) pixels$")


class Program:
    def __init__(self, binary, env):
        self.lines = []
        self.changed = threading.Condition()
        self.process = subprocess.Popen([binary, "--capture"], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.process.stderr:
            with self.changed:
                self.lines.append(raw.decode(errors="replace").rstrip("\n"))
                self.changed.notify_all()

    def paint_after(self, mark, timeout):
        """The first paint traced after line `mark`: (its time, its end, its area), or None."""
        deadline = time.time() + timeout
        with self.changed:
            while True:
                for line in self.lines[mark:]:
                    if m := PAINT.match(line):
                        return float(m.group(1)), int(m.group(2)), int(m.group(3))
                left = deadline - time.time()
                if left <= 0:
                    return None
                self.changed.wait(left)

    def stop(self):
        self.process.kill()
        self.process.wait()


def gesture(program, x_display, points, press=None):
    """Moves the pointer through the points, the button down from press to the end if given;
    answers one (latency, paint, area) per move that was painted."""
    out = []
    if press:
        xtest.fake_input(x_display, X.MotionNotify, x=press[0], y=press[1])
        xtest.fake_input(x_display, X.ButtonPress, 1)
        x_display.sync()
        time.sleep(0.2)
    for x, y in points:
        with program.changed:
            mark = len(program.lines)
        sent = time.time() * 1000
        xtest.fake_input(x_display, X.MotionNotify, x=x, y=y)
        x_display.sync()
        painted = program.paint_after(mark, 1.0)
        if painted:
            out.append((painted[1] - sent, painted[0], painted[2]))
        time.sleep(0.05)
    if press:
        xtest.fake_input(x_display, X.ButtonRelease, 1)
        x_display.sync()
        time.sleep(0.3)
    return out


def report(name, results):
    if not results:
        print(f"  {name}: no repaint")
        return
    latency = [r[0] for r in results]
    paint = [r[1] for r in results]
    share = [100 * r[2] / (WIDTH * HEIGHT) for r in results]
    print(f"  {name}, {len(results)} repaints: input to paint ended {statistics.median(latency):.1f} ms "
          f"(slowest {max(latency):.1f}); painting {statistics.median(paint):.2f} ms (slowest {max(paint):.2f}); "
          f"area {statistics.median(share):.2f} % of the window (largest {max(share):.2f} %)")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    work = Path(tempfile.mkdtemp(prefix="nestrel-repaint-"))
    tile = work / "tile.png"
    tile.write_bytes(png_file(256, 256, known))
    screen = Screen(WIDTH, HEIGHT, tile)
    helpers = [subprocess.Popen(["xterm", "-geometry", geometry, "-e", "sleep", "600"], env=screen.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
               for geometry in ("100x30+300+300", "100x30+2200+1300")]
    time.sleep(2)
    env = dict(screen.env, NESTREL_OVERLAY_TRACE="1", XDG_RUNTIME_DIR=str(work), HOME=str(work),
               QTWEBENGINE_DISABLE_SANDBOX="1")
    program = Program(str(Path(sys.argv[1]).resolve()), env)
    try:
        first = program.paint_after(0, 60)
        if not first:
            sys.exit("the overlay never painted; standard error ended with:\n  " + "\n  ".join(program.lines[-10:]))
        time.sleep(1)
        x_display = display.Display(screen.env["DISPLAY"])
        print(f"Overlay repaints at {WIDTH}x{HEIGHT}; its first paint took {first[0]:.1f} ms "
              f"over {100 * first[2] / (WIDTH * HEIGHT):.0f} % of the window; medians of each gesture:")
        hover = [(400, 400), (1800, 400), (2300, 1400), (3500, 300)] * 5
        report("hovering from window to window", gesture(program, x_display, hover))
        draw = [(1000 + 50 * i, 600 + 30 * i) for i in range(1, 31)]
        report("drawing a region", gesture(program, x_display, draw, press=(1000, 600)))
        pull = [(2500 + 20 * i, 1500 + 12 * i) for i in range(1, 31)]
        report("pulling its corner grip", gesture(program, x_display, pull, press=(2500, 1500)))
        xtest.fake_input(x_display, X.KeyPress, x_display.keysym_to_keycode(0xFF1B))
        xtest.fake_input(x_display, X.KeyRelease, x_display.keysym_to_keycode(0xFF1B))
        x_display.sync()
    finally:
        program.stop()
        for helper in helpers:
            helper.kill()
            helper.wait()
        screen.stop()
        subprocess.run(["rm", "-rf", str(work)])


if __name__ == "__main__":
    main()
