"""Scenarios for drive.py on exact work: the loupe read off the screen, the arrows moving and sizing
a region by pixels, C putting the colour under the pointer on the clipboard, the last region kept
across restarts and taken without an overlay, and the delayed capture with its countdown. The real
program under Xvfb over the known picture, driven with xdotool; what it delivers is read back with
xclip."""

import math
import re
import subprocess
import time
from pathlib import Path

from capture import OVERLAY, known, png_pixels, region_of, show_known_picture, start_window
from drive import Failure, check
from look import Screenshot, expect, half, over

WIDTH, HEIGHT = 1920, 1080
LOUPE_W, LOUPE_H, OFFSET = 122, 162, 20  # the loupe's box and its distance from the pointer
COUNTDOWN = "^nestrel countdown$"


def nearest(v):
    return math.floor(v + 0.5)


def loupe_box(x, y):
    """Where the loupe sits for the pointer on pixel (x, y) of a 1920x1080 screen at scale 1."""
    left, top = x + 0.5 + OFFSET, y + 0.5 + OFFSET
    if left + LOUPE_W > WIDTH:
        left = x + 0.5 - OFFSET - LOUPE_W
    if top + LOUPE_H > HEIGHT:
        top = y + 0.5 - OFFSET - LOUPE_H
    return nearest(left), nearest(top)


def cell(box, dx=0, dy=0):
    """The middle of the loupe's cell dx, dy pixels from its centre pixel."""
    return box[0] + 1 + (7 + dx) * 8 + 4, box[1] + 1 + (7 + dy) * 8 + 4


def read_text(shot, work, x, y, w, h):
    """The text in a box of the screenshot, read by tesseract: enlarged four times and inverted,
    dark on light as it reads best."""
    scale = 4
    rows = bytearray()
    for row in range(h * scale):
        for column in range(w * scale):
            r, g, b = shot.at(x + column // scale, y + row // scale)
            rows.append(255 - max(r, g, b))
    path = work / "text.pgm"
    path.write_bytes(f"P5\n{w * scale} {h * scale}\n255\n".encode() + bytes(rows))
    result = subprocess.run(["tesseract", str(path), "-", "--psm", "7"], capture_output=True, text=True,
                            timeout=60)
    return result.stdout.strip()


def clipboard(d, kind=None):
    args = ["xclip", "-selection", "clipboard", "-o"] + (["-t", kind] if kind else [])
    return subprocess.run(args, env=d.env, capture_output=True, timeout=20).stdout


def wait_clipboard(d, want, what, kind=None, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        got = clipboard(d, kind)
        if got == want:
            return
        time.sleep(0.1)
    raise Failure(f"{what}: the clipboard holds {got[:40]!r}")


def wait_png(d, timeout=20):
    deadline = time.time() + timeout
    while not clipboard(d, "image/png").startswith(b"\x89PNG"):
        check(time.time() < deadline, "no PNG reached the clipboard")
        time.sleep(0.1)


def clipboard_region(d, left, top, w, h, what):
    """The clipboard holds exactly the known picture's w by h pixels from (left, top)."""
    width, height, pixels = png_pixels(clipboard(d, "image/png"))
    check((width, height) == (w, h), f"{what}: the clipboard holds {width}x{height}, not {w}x{h}")
    want = b"".join(bytes(known(x, y)) for y in range(top, top + h) for x in range(left, left + w))
    check(pixels == want, f"{what}: the clipboard's pixels differ from the screen's")


def overlay_open(d, shell, count):
    shell.wait_trace("overlay shown", count=count, timeout=30)
    d.desktop.wait_visible(True, name=OVERLAY, timeout=20)
    time.sleep(0.3)


def overlay_closed(d):
    d.desktop.wait_visible(False, name=OVERLAY, timeout=20)


def xdotool(d, *args):
    return d.desktop.xdotool(*map(str, args))


def drag(d, start, end, steps=8):
    (x0, y0), (x1, y1) = start, end
    xdotool(d, "mousemove", x0, y0)
    xdotool(d, "mousedown", "1")
    for i in range(1, steps + 1):
        xdotool(d, "mousemove", x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
    xdotool(d, "mouseup", "1")


def pointer(d):
    values = dict(item.split(":") for item in xdotool(d, "getmouselocation"))
    return int(values["x"]), int(values["y"])


def settings_file(d):
    return Path(d.env["XDG_CONFIG_HOME"]) / "nestrel" / "nestrel.conf"


def tray_shell(d, restart=False):
    """nestrel in the tray; unless it is a restart, without what another scenario remembered."""
    if not restart:
        settings_file(d).unlink(missing_ok=True)
    shell = d.shell("--tray")
    shell.wait_trace("started")
    return shell


def capture(d, shell, *options):
    code, _, said = d.launch("--capture", *options)
    check(code == 0, f"nestrel --capture {' '.join(options)} ended with {code}: {said}")


def loupe_keys_and_colour(d):
    """The loupe beside the pointer shows the picture's pixels enlarged and names the one under the
    pointer; it flips at the screen's edges; the arrows move the pointer by one pixel; C puts the
    colour on the clipboard and the overlay stays; M turns the loupe off, remembered."""
    show_known_picture(d)
    shell = tray_shell(d)
    capture(d, shell)
    overlay_open(d, shell, 1)
    xdotool(d, "mousemove", 333, 222)
    time.sleep(0.4)
    shot = Screenshot(d.env, d.work / "loupe.ppm")
    box = loupe_box(333, 222)
    for dx, dy in ((0, 0), (1, 0), (-7, -7), (7, 7), (3, -2)):
        x, y = cell(box, dx, dy)
        check(shot.at(x, y) == known(333 + dx, 222 + dy)[:3],
              f"the loupe's cell {dx},{dy} shows {shot.at(x, y)}, not the picture's {known(333 + dx, 222 + dy)[:3]}")
    colour = "#%02x%02x%02x" % known(333, 222)[:3]
    position = read_text(shot, d.work, box[0] + 2, box[1] + 121, 118, 20)
    check(position.replace(" ", "") == "333,222", f"the loupe names the pixel {position!r}")
    named = read_text(shot, d.work, box[0] + 22, box[1] + 141, 100, 20)
    check(named == colour, f"the loupe names the colour {named!r}, not {colour}")
    swatch = (box[0] + 7 + 6, box[1] + 141 + 10)
    check(shot.at(*swatch) == known(333, 222)[:3], f"the swatch shows {shot.at(*swatch)}")
    # Beside the loupe the picture is dimmed as before: it covers nothing else.
    check(shot.at(333, 222) != known(333, 222)[:3], "the loupe covers the pointer")

    xdotool(d, "key", "c")
    wait_clipboard(d, colour.encode(), "C")
    check(d.desktop.visible(OVERLAY), "C closed the overlay")

    # ? shows the keys in a box below the hint, and hides them again.
    xdotool(d, "key", "question")
    time.sleep(0.4)
    shot = Screenshot(d.env, d.work / "keys.ppm")
    expect(shot, WIDTH // 2, 75, over((0x17, 0x1b, 0x20), half(known(WIDTH // 2, 75)[:3]), 235 / 255), "the keys",
           tolerance=4)
    xdotool(d, "key", "question")
    time.sleep(0.4)
    shot = Screenshot(d.env, d.work / "keys.ppm")
    expect(shot, WIDTH // 2, 75, half(known(WIDTH // 2, 75)[:3]), "where the keys were")

    xdotool(d, "key", "Right")
    xdotool(d, "key", "shift+Down")
    time.sleep(0.4)
    check(pointer(d) == (334, 232), f"the arrows put the pointer at {pointer(d)}, not (334, 232)")
    shot = Screenshot(d.env, d.work / "loupe.ppm")
    box = loupe_box(334, 232)
    check(shot.at(*cell(box)) == known(334, 232)[:3], "the loupe did not follow the arrows")

    for x, y in ((1900, 500), (500, 1070), (1915, 1075)):
        xdotool(d, "mousemove", x, y)
        time.sleep(0.4)
        shot = Screenshot(d.env, d.work / "loupe.ppm")
        box = loupe_box(x, y)
        check(0 <= box[0] and box[0] + LOUPE_W <= WIDTH and 0 <= box[1] and box[1] + LOUPE_H <= HEIGHT,
              f"the loupe for ({x}, {y}) would leave the screen")
        check(shot.at(*cell(box)) == known(x, y)[:3], f"the loupe at the edge near ({x}, {y})")

    xdotool(d, "key", "m")
    time.sleep(0.4)
    shot = Screenshot(d.env, d.work / "loupe.ppm")
    x, y = cell(loupe_box(1915, 1075))
    check(shot.at(x, y) != known(1915, 1075)[:3], "M left the loupe on")
    check("loupe=false" in settings_file(d).read_text(), "the loupe's switch was not remembered")
    xdotool(d, "key", "Escape")
    overlay_closed(d)
    shell.stop()

    shell = tray_shell(d, restart=True)
    capture(d, shell)
    overlay_open(d, shell, 1)
    xdotool(d, "mousemove", 600, 400)
    time.sleep(0.4)
    shot = Screenshot(d.env, d.work / "loupe.ppm")
    check(shot.at(*cell(loupe_box(600, 400))) != known(600, 400)[:3], "the loupe came back after a restart")
    xdotool(d, "key", "m")
    xdotool(d, "key", "Escape")
    overlay_closed(d)
    shell.check_stderr()


def region_by_keys(d):
    """A region drawn with the mouse, then moved and grown by the arrows, reaches the clipboard as
    exactly those pixels; after a restart L selects it again; --last-region cuts it without an
    overlay; a region that no longer fits is clamped, or the overlay shows when none of it is left;
    a damaged settings file is said, ignored and rewritten."""
    show_known_picture(d)
    shell = tray_shell(d)
    capture(d, shell)
    overlay_open(d, shell, 1)
    drag(d, (300, 200), (700, 500))
    xdotool(d, "mousemove", 500, 350)
    for key in ("Right", "Right", "Right", "shift+Down", "alt+Right", "alt+Right", "alt+Down", "ctrl+Left",
                "ctrl+shift+Right"):
        xdotool(d, "key", key)
    time.sleep(0.4)
    # The size label follows the keys: 411 by 301.
    shot = Screenshot(d.env, d.work / "label.ppm")
    label = read_text(shot, d.work, 303, 210 - 26, 90, 21)
    # Whatever tesseract makes of the multiplication sign.
    check(re.fullmatch(r"411\s*\S\s*301", label), f"the size label reads {label!r}")
    xdotool(d, "key", "Return")
    overlay_closed(d)
    wait_png(d)
    clipboard_region(d, 303, 210, 411, 301, "the region moved and grown by keys")
    saved = settings_file(d).read_text()
    check("[last-region]\nx=303\ny=210\nwidth=411\nheight=301\n" in saved, f"remembered: {saved!r}")
    shell.stop()

    # A restart: L brings the region back.
    subprocess.run(["xclip", "-selection", "clipboard"], input=b"nothing", env=d.env, timeout=10)
    shell = tray_shell(d, restart=True)
    capture(d, shell)
    overlay_open(d, shell, 1)
    xdotool(d, "mousemove", 1500, 900)
    xdotool(d, "key", "l")
    xdotool(d, "key", "Return")
    overlay_closed(d)
    wait_png(d)
    clipboard_region(d, 303, 210, 411, 301, "L after a restart")

    # --last-region: the same pixels, no overlay.
    subprocess.run(["xclip", "-selection", "clipboard"], input=b"nothing", env=d.env, timeout=10)
    shown = len(shell.traces("overlay shown"))
    capture(d, shell, "--last-region")
    shell.wait_trace("last region taken", timeout=30)
    wait_png(d)
    clipboard_region(d, 303, 210, 411, 301, "--last-region")
    time.sleep(0.5)
    check(len(shell.traces("overlay shown")) == shown, "--last-region showed the overlay")

    # A monitor unplugged since: what is left of the region is cut; with nothing left, the overlay.
    settings_file(d).write_text("[last-region]\nx=1800\ny=1000\nwidth=400\nheight=300\n")
    capture(d, shell, "--last-region")
    shell.wait_trace("last region taken", count=2, timeout=30)
    shell.wait_trace("region chosen", count=3, timeout=30)
    time.sleep(0.5)
    wait_png(d)
    clipboard_region(d, 1800, 1000, 120, 80, "a region partly off the desktop")
    settings_file(d).write_text("[last-region]\nx=2000\ny=100\nwidth=400\nheight=300\n")
    capture(d, shell, "--last-region")
    overlay_open(d, shell, shown + 1)
    check(any("the last region lies off this desktop" in line for line in shell.lines), "nothing said")
    xdotool(d, "key", "Escape")
    overlay_closed(d)

    # A damaged file: said, its region ignored, and its unreadable line kept as a person wrote it
    # when the next region is written.
    settings_file(d).write_text("[last-region]\nx=10\nthis is no setting\n")
    capture(d, shell, "--last-region")
    overlay_open(d, shell, shown + 2)
    check(any("line 3 is not a key=value (kept as written)" in line for line in shell.lines),
          "the damaged file was not said: " + " | ".join(shell.lines[-6:]))
    drag(d, (100, 100), (300, 250))
    xdotool(d, "key", "Return")
    overlay_closed(d)
    time.sleep(1)
    check(settings_file(d).read_text()
          == "[last-region]\nx=100\ny=100\nwidth=200\nheight=150\nthis is no setting\n",
          f"rewritten as {settings_file(d).read_text()!r}")
    shell.check_stderr()


def without_a_remembered_region(d):
    """--last-region with nothing remembered says so and shows the overlay; L there says so in the
    hint's place and selects nothing."""
    show_known_picture(d)
    shell = tray_shell(d)
    capture(d, shell, "--last-region")
    overlay_open(d, shell, 1)
    check(any("no region is remembered yet" in line for line in shell.lines), "nothing said")
    xdotool(d, "key", "l")
    xdotool(d, "key", "Return")  # nothing selected: Enter does nothing
    time.sleep(0.5)
    check(d.desktop.visible(OVERLAY), "the overlay closed without a selection")
    xdotool(d, "key", "Escape")
    overlay_closed(d)
    shell.check_stderr()


def delayed_capture(d):
    """--delay 2 photographs a window that appears a second after the command, and not its own
    countdown, which shows until then; Escape while counting cancels; a delay that is no number of
    seconds from 1 to 60 is refused with a message and captures nothing."""
    show_known_picture(d)
    shell = tray_shell(d)
    for wrong, message in ((["--delay", "0"], '--delay takes a whole number of seconds from 1 to 60, not "0"'),
                           (["--delay", "soon"], '--delay takes a whole number of seconds from 1 to 60, not "soon"'),
                           (["--delay=61"], '--delay takes a whole number of seconds from 1 to 60, not "61"')):
        code, _, said = d.launch("--capture", *wrong)
        check(code == 2 and said == f"nestrel: {message}\n", f"{wrong}: code {code}, said {said!r}")
    time.sleep(0.5)
    check(not shell.traces("capture requested"), "a wrong delay started a capture")

    started = time.time()
    capture(d, shell, "--delay", "2")
    d.desktop.wait_visible(True, name=COUNTDOWN, timeout=5)
    time.sleep(max(0, 1 - (time.time() - started)))
    start_window(d, "late-window", "-geometry", "40x10+700+420")
    check(d.desktop.visible(COUNTDOWN), "the countdown went before its time")
    check(not shell.traces("capture requested"), "the capture came before its time")
    overlay_open(d, shell, 1)
    waited = shell.traces("capture requested")[0]["at"] / 1000 - started
    check(1.9 < waited < 3.5, f"the capture came {waited:.1f} s after the command")
    check(not d.desktop.visible(COUNTDOWN), "the countdown is still on screen")
    drag(d, (0, 0), (WIDTH - 1, HEIGHT - 1), steps=4)
    xdotool(d, "key", "Return")
    overlay_closed(d)
    time.sleep(1)
    width, height, pixels = png_pixels(clipboard(d, "image/png"))
    check((width, height) == (WIDTH - 1, HEIGHT - 1), f"the whole screen came as {width}x{height}")
    # The countdown stood centred near the top; its place shows the picture beneath.
    strip = region_of(pixels, width, 760, 20, 400, 50)
    want = b"".join(bytes(known(x, y)) for y in range(20, 70) for x in range(760, 1160))
    check(strip == want, "the countdown is in the photograph")
    window = region_of(pixels, width, 720, 440, 100, 50)
    check(window != b"".join(bytes(known(x, y)) for y in range(440, 490) for x in range(720, 820)),
          "the window that appeared during the countdown is not in the photograph")

    capture(d, shell, "--delay", "3")
    d.desktop.wait_visible(True, name=COUNTDOWN, timeout=5)
    xdotool(d, "key", "Escape")
    shell.wait_trace("countdown cancelled", timeout=5)
    d.desktop.wait_visible(False, name=COUNTDOWN, timeout=5)
    time.sleep(3.5)
    check(len(shell.traces("capture requested")) == 1, "a cancelled countdown still captured")
    shell.check_stderr()


SCENARIOS = [("loupe, arrows and colour", loupe_keys_and_colour), ("region by keys and the last region", region_by_keys),
             ("no remembered region", without_a_remembered_region), ("delayed capture", delayed_capture)]


def mixed_scales_x11(d):
    """Two monitors side by side, one at 100 % and one at 150 % (QT_SCREEN_SCALE_FACTORS): a region
    drawn across the seam, moved and grown by the arrows, is cut exactly, and its label counts the
    picture's pixels; with either monitor the primary."""
    from capture import xrandr
    show_known_picture(d)
    output = xrandr(d, "--listmonitors").splitlines()[1].split()[-1]
    xrandr(d, "--setmonitor", "left", "960/254x1080/285+0+0", output)
    xrandr(d, "--setmonitor", "right", "960/254x1080/285+960+0", "none")
    try:
        for factors in ("1;1.5", "1.5;1"):
            d.fresh_runtime()
            subprocess.run(["xclip", "-selection", "clipboard"], input=b"nothing", env=d.env, timeout=10)
            shell = d.shell("--tray", env={"QT_SCREEN_SCALE_FACTORS": factors})
            shell.wait_trace("started")
            capture(d, shell)
            overlay_open(d, shell, 1)
            # At 150 % the pointer lands on whole logical pixels, every one and a half of the
            # screen's: the drag starts and ends where both scales meet whole pixels, and the arrows
            # take it on from there by single pixels.
            drag(d, (801, 300), (1200, 600))
            # Openbox keeps Shift+Alt with the arrows for itself: Ctrl sizes as Alt does.
            for key in ("Right", "alt+Down", "ctrl+shift+Right"):
                xdotool(d, "key", key)
            d.desktop.xdotool("mousemove", "1000", "450")
            time.sleep(0.5)
            # The label above the selection counts the picture's pixels, drawn at the primary's scale.
            scale = 1.5 if factors.startswith("1.5") else 1
            shot = Screenshot(d.env, d.work / "label.ppm")
            label = read_text(shot, d.work, 802, round(300 - 26 * scale), round(90 * scale), round(21 * scale))
            check(re.fullmatch(r"409\s*\S\s*301", label), f"at {factors} the size label reads {label!r}")
            xdotool(d, "key", "Return")
            try:
                overlay_closed(d)
            except Failure:
                raise Failure(f"at {factors} Enter left the overlay open: " + "\n".join(shell.lines[-8:]))
            wait_png(d)
            clipboard_region(d, 802, 300, 409, 301, f"across the seam at {factors}")
            shell.check_stderr()
    finally:
        xrandr(d, "--delmonitor", "left")
        xrandr(d, "--delmonitor", "right")


SCENARIOS.append(("mixed scales on X11", mixed_scales_x11))
