#!/usr/bin/python3
"""Exact work on Xvfb with openbox. Two parts, each with the real nestrel:

1. The overlay's repaints at 3840x2160 for the loupe and the keys (nestrel --capture with its paint
   trace, NESTREL_OVERLAY_TRACE): the pointer moved through XTEST with nothing selected, so the
   loupe follows it; the arrows moving the pointer by one pixel; a region drawn, then moved by the
   arrows and sized by Alt with the arrows. For each input that changes what is shown: the time from
   the input being sent to the paint that answers it having ended (X round trip and Qt's event
   delivery included), the paint's own time, and the share of the window it covered.
2. `nestrel --capture --last-region` at 1920x1080 over a photographic wallpaper, with nestrel
   resting in the tray and a region of 1280x720 remembered: from the command being started to a clipboard watcher (x_clients.py
   clipboard-watch, which fetches the image/png as soon as the clipboard has a new owner) holding
   the whole PNG. The editor is closed between runs, as after its idle minute.

Prints figures, never fails on time.

Usage: bench/shell/exact.py path/to/nestrel   (needs python3-xlib)"""

import os
import re
import select
import signal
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

from Xlib import X, XK, display  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

from capture import known, png_file  # noqa: E402
from peers import Screen  # noqa: E402
from photo_desktop import photo_png  # noqa: E402

PAINT = re.compile(r"^nestrel: overlay paint ([\d.]+) ms, [^,]*, at (\d+), .* rectangles of (\d+) pixels$")
TRACE = re.compile(r'^nestrel: trace \{"event":"([^"]+)","at":([\d.]+)\}$')


class Program:
    def __init__(self, binary, env, *args):
        self.lines = []
        self.changed = threading.Condition()
        self.process = subprocess.Popen([binary, *args], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.process.stderr:
            with self.changed:
                self.lines.append(raw.decode(errors="replace").rstrip("\n"))
                self.changed.notify_all()

    def mark(self):
        with self.changed:
            return len(self.lines)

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

    def trace_after(self, mark, event, timeout):
        deadline = time.time() + timeout
        with self.changed:
            while True:
                for line in self.lines[mark:]:
                    if (m := TRACE.match(line)) and m.group(1) == event:
                        return float(m.group(2))
                left = deadline - time.time()
                if left <= 0:
                    return None
                self.changed.wait(left)

    def stop(self):
        self.process.kill()
        self.process.wait()


def report(name, results, pixels):
    if not results:
        print(f"  {name}: no repaint")
        return
    latency = [r[0] for r in results]
    paint = [r[1] for r in results]
    share = [100 * r[2] / pixels for r in results]
    print(f"  {name}, {len(results)} repaints: input to paint ended {statistics.median(latency):.1f} ms "
          f"(slowest {max(latency):.1f}); painting {statistics.median(paint):.2f} ms (slowest {max(paint):.2f}); "
          f"area {statistics.median(share):.2f} % of the window (largest {max(share):.2f} %)")


def timed(program, x_display, act):
    """Runs one input and answers (latency, paint, area) of the paint that follows, or None."""
    mark = program.mark()
    sent = time.time() * 1000
    act()
    x_display.sync()
    painted = program.paint_after(mark, 1.0)
    time.sleep(0.05)
    return (painted[1] - sent, painted[0], painted[2]) if painted else None


def key(x_display, name, *modifiers):
    codes = [x_display.keysym_to_keycode(XK.string_to_keysym(m)) for m in modifiers]
    code = x_display.keysym_to_keycode(XK.string_to_keysym(name))

    def act():
        for m in codes:
            xtest.fake_input(x_display, X.KeyPress, m)
        xtest.fake_input(x_display, X.KeyPress, code)
        xtest.fake_input(x_display, X.KeyRelease, code)
        for m in reversed(codes):
            xtest.fake_input(x_display, X.KeyRelease, m)
    return act


def pointer_to(x_display, x, y):
    return lambda: xtest.fake_input(x_display, X.MotionNotify, x=x, y=y)


def repaints(binary, work):
    width, height = 3840, 2160
    tile = work / "tile.png"
    tile.write_bytes(png_file(256, 256, known))
    screen = Screen(width, height, tile)
    env = dict(screen.env, NESTREL_OVERLAY_TRACE="1", XDG_RUNTIME_DIR=str(work), HOME=str(work),
               XDG_CONFIG_HOME=str(work / "config"), QTWEBENGINE_DISABLE_SANDBOX="1")
    program = Program(binary, env, "--capture")
    try:
        if not program.paint_after(0, 60):
            sys.exit("the overlay never painted; standard error ended with:\n  " + "\n  ".join(program.lines[-10:]))
        time.sleep(1)
        x_display = display.Display(screen.env["DISPLAY"])
        print(f"Repaints for the loupe and the keys at {width}x{height}, medians of each gesture:")
        moves = [timed(program, x_display, pointer_to(x_display, 900 + 37 * i, 700 + 23 * i)) for i in range(40)]
        report("the loupe following the pointer", [m for m in moves if m], width * height)
        arrows = [timed(program, x_display, key(x_display, name)) for name in ["Right", "Down", "Left", "Up"] * 8]
        report("the arrows moving the pointer and the loupe", [a for a in arrows if a], width * height)
        # A region to work on, then keys.
        xtest.fake_input(x_display, X.MotionNotify, x=1000, y=600)
        xtest.fake_input(x_display, X.ButtonPress, 1)
        x_display.sync()
        time.sleep(0.1)
        for i in range(1, 11):
            xtest.fake_input(x_display, X.MotionNotify, x=1000 + 150 * i, y=600 + 90 * i)
            x_display.sync()
            time.sleep(0.02)
        xtest.fake_input(x_display, X.ButtonRelease, 1)
        xtest.fake_input(x_display, X.MotionNotify, x=1700, y=1000)
        x_display.sync()
        time.sleep(0.5)
        moved = [timed(program, x_display, key(x_display, name)) for name in ["Right", "Down", "Left", "Up"] * 8]
        report("the arrows moving a 1500x900 region by one pixel", [m for m in moved if m], width * height)
        tenfold = [timed(program, x_display, key(x_display, name, "Shift_L"))
                   for name in ["Right", "Down", "Left", "Up"] * 4]
        report("Shift with the arrows, ten pixels", [m for m in tenfold if m], width * height)
        sized = [timed(program, x_display, key(x_display, name, "Alt_L"))
                 for name in ["Right", "Down", "Left", "Up"] * 8]
        report("Alt with the arrows sizing it by one pixel", [s for s in sized if s], width * height)
        key(x_display, "Escape")()
        x_display.sync()
    finally:
        program.stop()
        screen.stop()


def end_editor(parent):
    """Ends the editor program that nestrel started, found among its children by its name."""
    for stat in Path("/proc").glob("[0-9]*/stat"):
        try:
            text = stat.read_text()
            name = text[text.index("(") + 1:text.rindex(")")]
            if int(text.rsplit(")", 1)[1].split()[1]) == parent and name.startswith("nestrel-editor"):
                os.kill(int(stat.parent.name), signal.SIGTERM)
        except (OSError, ValueError, IndexError):
            pass


def last_region(binary, work, runs):
    width, height = 1920, 1080
    wallpaper = work / "photo.png"
    wallpaper.write_bytes(photo_png(width, height))
    screen = Screen(width, height, wallpaper)
    config = work / "config" / "nestrel"
    config.mkdir(parents=True, exist_ok=True)
    (config / "nestrel.conf").write_text("[last-region]\nx=320\ny=180\nwidth=1280\nheight=720\n")
    env = dict(screen.env, XDG_RUNTIME_DIR=str(work), HOME=str(work), XDG_CONFIG_HOME=str(work / "config"),
               QTWEBENGINE_DISABLE_SANDBOX="1", NESTREL_TRACE="1")
    from triggers import x_python
    watch = subprocess.Popen([x_python(), str(HERE.parents[1] / "shell" / "tests" / "app" / "x_clients.py"),
                              "clipboard-watch"], env=env, stdout=subprocess.PIPE, text=True)
    program = Program(binary, env, "--tray")
    try:
        ready, _, _ = select.select([watch.stdout], [], [], 20)
        if not ready or watch.stdout.readline().strip() != "ready":
            sys.exit("the clipboard watcher did not start")
        if program.trace_after(0, "started", 30) is None:
            sys.exit("nestrel did not start")
        time.sleep(1)
        total, inside, sizes = [], [], []
        for _ in range(runs):
            mark = program.mark()
            started = time.time() * 1000
            subprocess.run([binary, "--capture", "--last-region"], env=env, capture_output=True, timeout=20)
            ready, _, _ = select.select([watch.stdout], [], [], 20)
            if not ready:
                print("  a run put nothing on the clipboard")
                continue
            _, at, size = watch.stdout.readline().split()
            requested = program.trace_after(mark, "capture requested", 5)
            total.append(int(at) - started)
            if requested:
                inside.append(int(at) - requested)
            sizes.append(int(size))
            # The editor the delivery started goes, as after its idle minute, so each run starts
            # from nestrel at rest in the tray.
            time.sleep(2)
            end_editor(program.process.pid)
            time.sleep(1)
        print(f"`nestrel --capture --last-region` at {width}x{height}, a 1280x720 region, {len(total)} runs:")
        if total:
            print(f"  command started to the PNG ({round(statistics.median(sizes) / 1024)} KiB) fetched from the clipboard: "
                  f"median {statistics.median(total):.0f} ms (fastest {min(total):.0f}, slowest {max(total):.0f})")
        if inside:
            print(f"  of which nestrel taking the request to the PNG fetched: median {statistics.median(inside):.0f} ms")
    finally:
        program.stop()
        watch.kill()
        watch.wait()
        screen.stop()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    binary = str(Path(sys.argv[1]).resolve())
    for part in (lambda w: repaints(binary, w), lambda w: last_region(binary, w, 10)):
        work = Path(tempfile.mkdtemp(prefix="nestrel-exact-"))
        try:
            part(work)
        finally:
            subprocess.run(["rm", "-rf", str(work)])


if __name__ == "__main__":
    main()
