"""Look scenarios for drive.py: the overlay read back off the screen, at 1920x1080 on the driver's
screen and at 3840x2160 on an Xvfb of its own, over a known picture, compared with the screen as it
was before. Before any input: the desktop at half everywhere and the hint; over a window: its
frame; with a region dragged:
the region as it is, its white border and grips, everything else at half, the size label and the
bar in their colours."""

import os
import subprocess
import time
from pathlib import Path

from capture import OVERLAY, frame_of, known, png_file, start_window
from drive import Failure, check
from triggers import x_python

HERE = Path(__file__).resolve().parent
TILE = (1920, 1080)  # the known picture's size, tiled over larger screens


def half(colour):
    """A colour under 50 % black, as the browser blends it: 128 of 255 black."""
    return tuple(c * 127 // 255 for c in colour)


def over(colour, under, alpha):
    return tuple(round(a * alpha + b * (1 - alpha)) for a, b in zip(colour, under))


class Screenshot:
    """The screen, read in logical pixels at a scale: each is sampled in the middle of its square of
    device pixels."""

    def __init__(self, env, path, scale=1):
        self.scale = scale
        result = subprocess.run([x_python(), str(HERE / "x_clients.py"), "screen", str(path)], env=env,
                                capture_output=True, timeout=60)
        check(result.returncode == 0, f"no screenshot: {result.stderr.decode()[-300:]}")
        data = Path(path).read_bytes()
        magic, size, depth, self.pixels = data.split(b"\n", 3)
        self.width, self.height = map(int, size.split())

    def at(self, x, y):
        x, y = x * self.scale + self.scale // 2, y * self.scale + self.scale // 2
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])


def near(seen, want, tolerance=3):
    return all(abs(a - b) <= tolerance for a, b in zip(seen, want))


def bar_left(shot, right, bar_y):
    """The left end of the selection's bar whose right end is at `right`, found across its middle:
    its border, then 5 px of its face before the × button. None when there is no bar."""
    middle = bar_y + 21
    return next((x for x in range(max(0, right - 700), right - 100)
                 if near(shot.at(x, middle), (0x2c, 0x33, 0x3c))
                 and all(near(shot.at(x + i, middle), (0x17, 0x1b, 0x20)) for i in range(1, 6))), None)


def expect(shot, x, y, want, what, tolerance=3):
    seen = shot.at(x, y)
    check(near(seen, want, tolerance), f"{what} at ({x}, {y}) shows {seen}, not {want}")


def look(env, width, height, sel, work, frame=None, scale=1):
    """Opens the overlay with `nestrel --capture` on the display of env, checks it before and after
    dragging the selection (x, y, w, h), and over the window's frame if one is given, then cancels
    with Escape. Sizes and places are in logical pixels, `scale` device pixels each."""
    left, top, w, h = sel
    right, bottom = left + w, top + h
    desktop = Screenshot(env, work / "desktop.ppm", scale)
    picture = desktop.at

    def xdotool(*args):
        subprocess.run(["xdotool", *map(str, args)], env=env, capture_output=True, timeout=10)

    def move(x, y):
        xdotool("mousemove", x * scale, y * scale)

    process = subprocess.Popen([env["NESTREL_BINARY"], "--capture"], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        deadline = time.time() + 60
        while not subprocess.run(["xdotool", "search", "--onlyvisible", "--name", OVERLAY], env=env,
                                 capture_output=True, text=True).stdout.split():
            check(time.time() < deadline, "no overlay within 60 s")
            time.sleep(0.1)
        time.sleep(0.5)
        before = Screenshot(env, work / "before.ppm", scale)
        check((before.width, before.height) == (width * scale, height * scale),
              f"screen {before.width}x{before.height}")
        for x, y in ((5, 5), (width // 3, height // 2), (width - 1, height - 1), (right - 1, bottom)):
            expect(before, x, y, half(picture(x, y)), "the veil")
        # The hint: 65 % black over the veil, 24 px from the top, centred.
        expect(before, width // 2, 24 + 3, over((0, 0, 0), half(picture(width // 2, 27)), 0.65), "the hint",
               tolerance=4)

        if frame:
            fx, fy, fw, fh = (frame[k] // scale for k in ("x", "y", "width", "height"))
            move(fx + fw // 2, fy + fh // 2)
            time.sleep(0.5)
            hover = Screenshot(env, work / "hover.ppm", scale)
            blue = (0x00, 0x91, 0xff)
            for x, y in ((fx + fw // 2, fy), (fx + fw // 2, fy + 1), (fx, fy + fh // 2), (fx + fw - 1, fy + fh // 2),
                         (fx + fw // 2, fy + fh - 2)):
                expect(hover, x, y, blue, "the hovered window's frame")
            middle = (fx + fw // 3, fy + fh // 2)
            expect(hover, *middle, over(blue, half(picture(*middle)), 0.12), "the hovered window's tint", tolerance=4)
            expect(hover, fx - 1, fy + fh // 2, half(picture(fx - 1, fy + fh // 2)), "beside the frame")
            # Rounded: the very corner is the dimmed picture.
            expect(hover, fx, fy, half(picture(fx, fy)), "the frame's rounded corner", tolerance=12)
        move(left, top)
        xdotool("mousedown", 1)
        for i in range(1, 9):
            move(left + w * i // 8, top + h * i // 8)
        xdotool("mouseup", 1)
        move(left + w // 2, top + h // 2)  # off the grips, where a person lets go
        time.sleep(0.5)
        shot = Screenshot(env, work / "after.ppm", scale)
        inside = (left + w // 3, top + h // 3)
        expect(shot, *inside, picture(*inside), "the selection's inside")
        for x, y in ((5, 5), (left - 20, top + h // 3), (right + 20, top + h // 3), (left + w // 3, bottom + 100)):
            if x < width and y < height:
                expect(shot, x, y, half(picture(x, y)), "the dimming around the selection")
        expect(shot, width // 2, 27, half(picture(width // 2, 27)), "where the hint was")
        for x, y in ((left + w // 3, top), (left + w // 3, bottom - 1), (left, top + h // 4),
                     (right - 1, top + h // 4)):
            expect(shot, x, y, (255, 255, 255), "the selection's border")
        # Grips: white 11 px squares from 5 px outside the border, with a 1 px border of 55 % black.
        # (The se grip lies under the bar's shadow.)
        for gx, gy in ((left, top), (right - 1, top), (left, bottom - 1), (left + w // 2, top), (left, top + h // 2)):
            expect(shot, gx, gy, (255, 255, 255), "a grip")
        expect(shot, left - 5, top, over((0, 0, 0), (255, 255, 255), 0.55), "the nw grip's border", tolerance=4)
        expect(shot, left - 6, top, half(picture(left - 6, top)), "just beside the nw grip")
        # The size label above: 72 % black over the dimming, its text white.
        label = (left + 2, max(2, top - 26) + 10)
        expect(shot, *label, over((0, 0, 0), half(picture(*label)), 0.72), "the size label", tolerance=4)
        white = sum(1 for x in range(left + 7, left + 60) for y in range(max(2, top - 26), max(2, top - 26) + 21)
                    if min(shot.at(x, y)) > 200)
        check(white > 20, f"the size label shows {white} white pixels of text")
        # The bar below its right end, kept 4 px off the screen's edge: its border, its face, the ×
        # button first and "Capture" last. Its width is its buttons', so its left end is found.
        bar_y = bottom + 8
        bar_right = min(max(right, 4 + 128), width - 4)
        bar_x = bar_left(shot, bar_right, bar_y)
        check(bar_x is not None, "no bar below the selection")
        expect(shot, bar_x + 40, bar_y, (0x2c, 0x33, 0x3c), "the bar's border")
        expect(shot, bar_x + 3, bar_y + 21, (0x17, 0x1b, 0x20), "the bar")
        expect(shot, bar_x + 15, bar_y + 9, (0x22, 0x28, 0x31), "the × button")
        expect(shot, bar_x + 6, bar_y + 21, (0x2c, 0x33, 0x3c), "the × button's border")
        expect(shot, bar_right - 20, bar_y + 10, (0x00, 0x91, 0xff), "the Capture button")
        expect(shot, bar_x + 50, bar_y + 9, (0x22, 0x28, 0x31), "the Pin button")
        below = [(bar_x + 30 + i, bar_y + 42 + 6) for i in range(40)]
        seen = sum(sum(shot.at(*p)) for p in below)
        dim = sum(sum(half(picture(*p))) for p in below)
        check(seen < 0.9 * dim, f"no shadow under the bar: {seen} where the dimming alone makes {dim}")
        xdotool("key", "Escape")
        deadline = time.time() + 10
        while subprocess.run(["xdotool", "search", "--onlyvisible", "--name", OVERLAY], env=env,
                             capture_output=True, text=True).stdout.split():
            check(time.time() < deadline, "Escape left the overlay open")
            time.sleep(0.1)
    finally:
        process.kill()
        process.wait()


def show_tiled_picture(env, work):
    tile = work / "known.png"
    if not tile.exists():
        tile.write_bytes(png_file(*TILE, known))
    subprocess.run(["hsetroot", "-tile", str(tile)], env=env, check=True, capture_output=True)


def looks_right_at_1920(d):
    """The overlay over the driver's 1920x1080 screen, before and after a region is dragged, and
    over another program's window."""
    env = dict(d.env, XDG_RUNTIME_DIR=str(d.runtime), NESTREL_BINARY=d.binary)
    show_tiled_picture(env, d.work)
    window = start_window(d, "looked-at", "-geometry", "40x10+1200+600")
    time.sleep(0.5)  # the window manager settles the frame
    look(env, 1920, 1080, (300, 200, 640, 360), Path(os.environ.get("NESTREL_KEEP_LOOK", d.work)),
         frame_of(d, window))


def screen_of_its_own(d, size):
    """An Xvfb of the given size for one scenario; its DISPLAY."""
    read, write = os.pipe()
    # Without -noreset the server would start afresh, its background gone, when hsetroot leaves.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size}x24", "-nolisten", "tcp",
                             "-noreset"], pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise Failure(f"Xvfb at {size} did not start")
        number += chunk
    os.close(read)
    d.helpers.append(xvfb)
    return ":" + number.decode().strip()


def looks_right_at_3840(d):
    """The same on a 3840x2160 screen, the selection reaching the right edge, its bar kept off it."""
    env = dict(d.env, DISPLAY=screen_of_its_own(d, "3840x2160"), XDG_RUNTIME_DIR=str(d.runtime),
               NESTREL_BINARY=d.binary)
    show_tiled_picture(env, d.work)
    look(env, 3840, 2160, (1500, 900, 2339, 1000), Path(os.environ.get("NESTREL_KEEP_LOOK", d.work)))


def looks_right_at_twice_the_scale(d):
    """A 3840x2160 screen at a scale of 2: every element twice as many device pixels, none blurred,
    the picture beneath pixel for pixel."""
    env = dict(d.env, DISPLAY=screen_of_its_own(d, "3840x2160"), XDG_RUNTIME_DIR=str(d.runtime),
               NESTREL_BINARY=d.binary, QT_SCALE_FACTOR="2")
    show_tiled_picture(env, d.work)
    look(env, 1920, 1080, (300, 200, 640, 360), Path(os.environ.get("NESTREL_KEEP_LOOK", d.work)), scale=2)


SCENARIOS = [("the overlay's look at 1920x1080", looks_right_at_1920),
             ("the overlay's look at 3840x2160", looks_right_at_3840),
             ("the overlay's look at 3840x2160, scale 2", looks_right_at_twice_the_scale)]
