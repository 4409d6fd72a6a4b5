"""Pin and Copy text scenarios for drive.py, through the real program with the real pointer and
keys: a region pinned over a known picture stays where it was with exactly its pixels after the
desktop changes beneath it, moves, zooms about the pointer, copies its pixels and frees them when
closed; the text of windows the test draws itself reaches the clipboard; without language data a
message names the package and the clipboard keeps what it had."""

import base64
import subprocess
import sys
import time
from pathlib import Path

from capture import OVERLAY, known, png_pixels, show_known_picture
from drive import Failure, check
from look import Screenshot, screen_of_its_own, show_tiled_picture
from recovery import ASK

HERE = Path(__file__).resolve().parent
PIN = "^Pinned region$"
ACCENT = (0x00, 0x91, 0xff)
sys.path.insert(0, str(HERE))
from text_window import SIZE, expected  # noqa: E402


def tk_python():
    """An interpreter with Tk for the text windows: this one, or the system's (python3-tk)."""
    for candidate in (sys.executable, "/usr/bin/python3"):
        if subprocess.run([candidate, "-c", "import tkinter"], capture_output=True).returncode == 0:
            return candidate
    raise Failure("no Python with Tk (python3-tk) for the test's text windows")


def own_pss(shell):
    """nestrel's own proportional set size, in MiB: its picture, not its editor's."""
    for line in Path(f"/proc/{shell.process.pid}/smaps_rollup").read_text().splitlines():
        if line.startswith("Pss:"):
            return int(line.split()[1]) / 1024
    raise Failure("no Pss in smaps_rollup")


def resident(d, **options):
    """nestrel in the tray, started and waiting."""
    shell = d.shell("--tray", **options)
    shell.wait_trace("started", timeout=30)
    return shell


def open_overlay(d, shell, count):
    """Asks the running nestrel for its capture number `count`, as a key bound to
    `nestrel --capture` does."""
    code, _, _ = d.launch("--capture")
    check(code == 0, f"the capture launch exited with {code}")
    shell.wait_trace("overlay shown", count=count, timeout=30)
    d.desktop.wait_visible(True, name=OVERLAY, timeout=20)
    time.sleep(0.3)


def pointer(d):
    """xdotool on the driver's desktop, its arguments numbers or text."""
    return lambda *args: d.desktop.xdotool(*map(str, args))


def select(d, left, top, right, bottom):
    """Drags a region with the pointer, as a person does, and lets go off the grips."""
    xdo = pointer(d)
    xdo("mousemove", left, top)
    xdo("mousedown", "1")
    for i in range(1, 9):
        xdo("mousemove", left + (right - left) * i // 8, top + (bottom - top) * i // 8)
    xdo("mouseup", "1")
    xdo("mousemove", (left + right) // 2, (top + bottom) // 2)
    time.sleep(0.2)


def pins_on_screen(d, count, timeout=5):
    """The pinned windows once there are `count`, asked again meanwhile: xdotool's walk over the
    windows comes back short when one vanishes during it, as the overlay does when a pin shows."""
    deadline = time.time() + timeout
    while True:
        found = d.desktop.visible(PIN)
        if len(found) == count:
            return found
        if time.time() > deadline:
            raise Failure(f"{len(found)} pinned windows on screen, not {count}")
        time.sleep(0.1)


def geometry(d, window):
    out = {}
    for line in subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=d.env,
                               capture_output=True, text=True).stdout.split():
        key, value = line.split("=")
        out[key] = int(value)
    return out["X"], out["Y"], out["WIDTH"], out["HEIGHT"]


def shows_known(shot, left, top, width, height, step=1):
    """Whether the screen shows the known picture's (left, top, width, height) at that place."""
    for y in range(top, top + height, step):
        row = b"".join(bytes(known(x, y)[:3]) for x in range(left, left + width))
        at = (y * shot.width + left) * 3
        if shot.pixels[at:at + width * 3] != row:
            return False
    return True


def pins_a_region(d):
    show_known_picture(d)
    shell = resident(d)
    open_overlay(d, shell, 1)
    left, top, w, h = 300, 200, 1200, 800
    select(d, left, top, left + w, top + h)
    d.desktop.xdotool("key", "p")
    shell.wait_trace("pin shown", timeout=10)
    d.desktop.wait_visible(False, name=OVERLAY)
    pin = pins_on_screen(d, 1)[0]
    state = subprocess.run(["xprop", "-id", pin, "_NET_WM_STATE"], env=d.env, capture_output=True,
                           text=True).stdout
    check("_NET_WM_STATE_ABOVE" in state, f"the pin is not kept above: {state.strip()}")
    # The desktop changes beneath: only the pin still shows the region, exactly where it was.
    subprocess.run(["hsetroot", "-solid", "#203040"], env=d.env, check=True, capture_output=True)
    time.sleep(0.3)
    shot = Screenshot(d.env, d.work / "pinned.ppm")
    check(shows_known(shot, left, top, w, h), "the pin does not show the region's pixels where it was")
    check(shot.at(left - 1, top + 100) == ACCENT, f"the pin's border shows {shot.at(left - 1, top + 100)}")
    check(shot.at(left - 3, top + 100) == (0x20, 0x30, 0x40), "the desktop beside the pin")

    # A drag moves it by as much as the pointer went.
    xdo = pointer(d)
    xdo("mousemove", 800, 600)
    xdo("mousedown", "1")
    for i in range(1, 6):
        xdo("mousemove", 800 + 20 * i, 600 + 10 * i)
    xdo("mouseup", "1")
    time.sleep(0.3)
    check(geometry(d, pin) == (left + 99, top + 49, w + 2, h + 2), f"after the drag: {geometry(d, pin)}")
    moved = Screenshot(d.env, d.work / "moved.ppm")
    check(shows_known(moved, left, top, w, h, step=7) is False, "the old place still shows the region")
    row = b"".join(bytes(known(x, top + 10)[:3]) for x in range(left, left + w))
    at = ((top + 60) * moved.width + left + 100) * 3
    check(moved.pixels[at:at + w * 3] == row, "the moved pin does not show the region's pixels")

    # Four notches of the wheel double it about the pointer; four back bring it to 100 %.
    xdo("mousemove", left + 200, top + 150)  # the region's (100, 100)
    for _ in range(4):
        xdo("click", "4")
    time.sleep(0.3)
    check(geometry(d, pin) == (left + 200 - 200 - 1, top + 150 - 200 - 1, 2 * w + 2, 2 * h + 2),
          f"zoomed to 200 %: {geometry(d, pin)}")
    for _ in range(4):
        xdo("click", "5")
    time.sleep(0.3)
    check(geometry(d, pin) == (left + 99, top + 49, w + 2, h + 2), f"back at 100 %: {geometry(d, pin)}")

    # Ctrl+C puts its exact pixels on the clipboard.
    xdo("windowactivate", "--sync", pin)
    xdo("key", "ctrl+c")
    time.sleep(0.3)
    clip = subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"], env=d.env,
                          capture_output=True, timeout=20).stdout
    cw, ch, pixels = png_pixels(clip)
    check((cw, ch) == (w, h), f"the copied picture is {cw}x{ch}")
    check(pixels == b"".join(bytes(known(x, y)) for y in range(top, top + h) for x in range(left, left + w)),
          "the copied pixels differ from the region's")

    # A second pin beside it; a double click closes that one alone.
    open_overlay(d, shell, 2)
    select(d, 100, 900, 260, 1000)
    xdo("key", "p")
    shell.wait_trace("pin shown", count=2, timeout=10)
    pins_on_screen(d, 2)
    xdo("mousemove", 180, 950)
    xdo("click", "--repeat", "2", "--delay", "80", "1")
    shell.wait_trace("pin closed", timeout=10)
    check(pins_on_screen(d, 1) == [pin], "the double click did not close the second pin alone")

    # Escape closes the first; its picture goes with it.
    time.sleep(1)
    holding = own_pss(shell)
    xdo("windowactivate", "--sync", pin)
    xdo("key", "Escape")
    shell.wait_trace("pin closed", count=2, timeout=10)
    pins_on_screen(d, 0)
    time.sleep(1.5)
    freed = holding - own_pss(shell)
    picture = w * h * 4 / 2 ** 20
    check(freed > 0.75 * picture, f"closing the pin gave back {freed:.1f} MiB of its {picture:.1f} MiB picture")
    d.figures.append(("memory a closed 1200x800 pin gave back, MiB", round(freed, 1)))
    check(shell.process.poll() is None, "nestrel ended with its pins")
    shell.check_stderr()


def text_window_on_screen(d, timeout=20):
    """The text window once it shows, asked again until it does: xdotool's own wait gives up empty
    when a window vanishes during its walk, as the last one does."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = d.desktop.visible("^text-window$")
        if found:
            return found[0]
        time.sleep(0.1)
    raise Failure("the text window is not on screen")


def client_origin(d, window):
    """Where a window's own area starts on the screen, inside the window manager's frame."""
    info = subprocess.run(["xwininfo", "-id", window], env=d.env, capture_output=True, text=True).stdout
    fields = dict(line.strip().split(": ", 1) for line in info.splitlines() if ": " in line)
    return int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"])


def pins_at_twice_the_scale(d):
    """On a 3840x2160 screen at a display scale of 2 the pin shows the region pixel for pixel
    where it was, its border two device pixels wide around it."""
    env = dict(d.env, DISPLAY=screen_of_its_own(d, "3840x2160"), QT_SCALE_FACTOR="2")
    saved = d.env
    d.env = env  # nestrel, its launches and the pointer on that screen
    try:
        show_tiled_picture(env, d.work)
        before = Screenshot(env, d.work / "before-2x.ppm")
        shell = resident(d)
        code, _, _ = d.launch("--capture")
        check(code == 0, f"the capture launch exited with {code}")
        shell.wait_trace("overlay shown", timeout=30)
        time.sleep(0.5)

        def xdo(*args):
            subprocess.run(["xdotool", *map(str, args)], env=env, capture_output=True, timeout=10)

        left, top, right, bottom = 300, 200, 1100, 800  # device pixels, on whole logical ones
        xdo("mousemove", left, top)
        xdo("mousedown", 1)
        for i in range(1, 9):
            xdo("mousemove", left + (right - left) * i // 8, top + (bottom - top) * i // 8)
        xdo("mouseup", 1)
        xdo("mousemove", (left + right) // 2, (top + bottom) // 2)
        time.sleep(0.3)
        xdo("key", "p")
        shell.wait_trace("pin shown", timeout=10)
        subprocess.run(["hsetroot", "-solid", "#203040"], env=env, check=True, capture_output=True)
        time.sleep(0.5)
        shot = Screenshot(env, d.work / "pinned-2x.ppm")
        for y in range(top, bottom):
            row = slice((y * shot.width + left) * 3, (y * shot.width + right) * 3)
            check(shot.pixels[row] == before.pixels[row],
                  f"at a scale of 2 the pin's row {y} differs from what the screen showed there")
        for x in (left - 1, left - 2):
            check(shot.at(x, top + 50) == ACCENT, f"the border at {x} shows {shot.at(x, top + 50)}")
        check(shot.at(left - 3, top + 50) == (0x20, 0x30, 0x40), "the desktop beside the pin")
        shell.check_stderr()
    finally:
        d.env = saved


def pins_outlive_the_editor(d):
    """Ctrl+E opens a pin in the editor as a fresh screenshot. Outside tray mode closing the
    editor's window ends nestrel, but not while a region is pinned: it ends with the last pin."""
    show_known_picture(d)
    shell = d.shell(script="pin_edit.js")
    shell.wait_record(lambda r: r.get("waiting") == "ready", "the editor's page", timeout=30)
    open_overlay(d, shell, 1)
    select(d, 200, 200, 600, 500)
    d.desktop.xdotool("key", "p")
    shell.wait_trace("pin shown", timeout=10)
    d.desktop.wait_visible(True, timeout=10)  # the editor, visible before, comes back
    pin = pins_on_screen(d, 1)[0]
    d.desktop.xdotool("windowactivate", "--sync", pin)
    d.desktop.xdotool("key", "ctrl+e")
    edited = shell.wait_record(lambda r: "document" in r, "the pin as the editor's document", timeout=20)
    check((edited["width"], edited["height"]) == (400, 300), f"the editor's document: {edited}")
    check(shell.events("nestrel://capture-copied") == [False], "the pin claimed a clipboard copy")
    width, height, pixels = png_pixels(base64.b64decode(shell.events("nestrel://captured")[0]))
    check(pixels == b"".join(bytes(known(x, y)) for y in range(200, 500) for x in range(200, 600)),
          "the editor was handed other pixels than the pin's")
    d.desktop.wait_visible(True, timeout=10)
    d.desktop.close_window(d.desktop.visible()[0])
    # The pin's picture is not on the clipboard, so closing asks about it first.
    d.desktop.wait_visible(True, name=ASK, timeout=10)
    d.desktop.xdotool("key", "alt+d")
    d.desktop.wait_visible(False)
    time.sleep(1)
    check(shell.process.poll() is None, "closing the editor ended nestrel and its pin")
    d.desktop.xdotool("windowactivate", "--sync", pins_on_screen(d, 1)[0])
    d.desktop.xdotool("key", "Escape")
    try:
        code = shell.process.wait(10)
    except subprocess.TimeoutExpired:
        raise Failure("nestrel did not end with its last pin")
    check(code == 0, f"exit code {code}")


def distance(a, b):
    """Levenshtein distance: insertions, deletions and substitutions of characters."""
    before = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        now = [i]
        for j, cb in enumerate(b, 1):
            now.append(min(before[j] + 1, now[j - 1] + 1, before[j - 1] + (ca != cb)))
        before = now
    return before[-1]


def noticed(d, text, timeout=5):
    """Whether a notice saying the text comes on screen: its window is titled with it."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if d.desktop.visible(f"^{text}$"):
            return True
        time.sleep(0.05)
    return False


def clipboard_text(d):
    return subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=d.env, capture_output=True,
                          timeout=20).stdout.decode("utf-8", "replace")


def copies_text(d):
    python = tk_python()
    shell = resident(d)
    cases = [("paragraph", "dark-on-light", 13), ("paragraph", "light-on-dark", 11),
             ("dialog", "dark-on-light", 16), ("dialog", "light-on-dark", 12),
             ("paragraph", "dark-on-light", 16)]
    left, top = 200, 150
    for count, (layout, colours, size) in enumerate(cases, 1):
        window = subprocess.Popen([python, str(HERE / "text_window.py"), layout, colours, str(size), str(left),
                                   str(top)], env=d.env, stdout=subprocess.PIPE, text=True)
        d.helpers.append(window)
        check(window.stdout.readline().strip() == "ready", "the text window did not start")
        x, y = client_origin(d, text_window_on_screen(d))
        open_overlay(d, shell, count)
        select(d, x, y, x + SIZE[0], y + SIZE[1])
        d.desktop.xdotool("key", "t")
        shell.wait_trace("text copied", count=count, timeout=30)
        text, want = clipboard_text(d), expected(layout)
        right = 1 - distance(text, want) / len(want)
        check(right >= 0.97, f"{layout}, {colours}, {size} px: {right:.1%} right:\n{text}")
        check(noticed(d, f"copied {len(want.splitlines())} lines of text"), "no notice of the lines copied")
        d.figures.append((f"characters right, {layout} {colours} {size} px", f"{right:.1%}"))
        window.kill()
        window.wait()
    shell.check_stderr()


def without_language_data(d):
    empty = d.work / "no-tessdata"
    empty.mkdir(exist_ok=True)
    # xclip stays behind to serve the text until the desktop ends: nothing of it on our output.
    subprocess.run(["xclip", "-selection", "clipboard"], input=b"untouched", env=d.env, check=True, timeout=10,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shell = resident(d, env={"TESSDATA_PREFIX": str(empty)})
    open_overlay(d, shell, 1)
    select(d, 300, 300, 700, 500)
    d.desktop.xdotool("key", "t")
    message = ("reading text needs the language data for eng: install the Debian package "
               "tesseract-ocr-eng")
    shell.wait_trace("notice", timeout=20)
    check(f"nestrel: could not copy the text: {message}" in shell.lines, f"standard error: {shell.lines[-5:]}")
    check(noticed(d, message), "the notice does not show the message")
    check(clipboard_text(d) == "untouched", "the clipboard changed")
    check(shell.process.poll() is None, "nestrel ended")
    shell.check_stderr()


SCENARIOS = [("pin a region", pins_a_region), ("pin at twice the scale", pins_at_twice_the_scale),
             ("pins outlive the editor", pins_outlive_the_editor),
             ("copy text", copies_text),
             ("copy text without language data", without_language_data)]
