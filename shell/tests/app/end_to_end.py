"""The whole capture as a person makes it: Print Screen while another program has the focus, a
region dragged or a window clicked on the frozen desktop with the real mouse, Enter to confirm;
then the clipboard, the editor and the main window. And Escape, which changes nothing."""

import subprocess
import time
from pathlib import Path

from capture import OVERLAY, frame_of, overlay_windows, known, png_pixels, show_known_picture, start_window
from drive import check
from triggers import openbox, x_python

SETTLE = 0.3  # for the window to take the keyboard once it is mapped


def desktop_without_print_binding(d):
    """Openbox's own configuration binds Print Screen to a screenshot program that is not installed
    here; its error window would pop up over the desktop and be photographed with it."""
    openbox(d)
    show_known_picture(d)


def overlay_up(d, shell, timeout=30):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if overlay_windows(d):
            time.sleep(SETTLE)
            return
        time.sleep(0.05)
    tail = "\n    ".join(shell.lines[-15:])
    check(False, f"no overlay within {timeout} s after Print; standard error ended with:\n    {tail}")


def clipboard_png(d):
    return subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"], env=d.env,
                          capture_output=True, timeout=20).stdout


def delivered(d, shell):
    """The events, the editor's view of the new document and the clipboard's picture."""
    copied = shell.wait_record(lambda r: r.get("event") == "nestrel://capture-copied", "capture-copied", timeout=30)
    check(copied["payload"] is True, f"capture-copied {copied['payload']}")
    shell.wait_record(lambda r: r.get("event") == "nestrel://captured", "captured", timeout=30)
    editor = shell.wait_record(lambda r: "editor" in r, "the editor's document", timeout=30)["editor"]
    d.desktop.wait_visible(True)
    check(not d.desktop.xdotool("search", "--onlyvisible", "--name", OVERLAY), "the overlay stayed open")
    return editor, png_pixels(clipboard_png(d))


def region_by_key(d):
    """A dragged region lands on the clipboard pixel for pixel and opens as the screenshot document;
    the editor's Copy of it, with a mark drawn, lands there too."""
    desktop_without_print_binding(d)
    other = start_window(d, "other-program", "-geometry", "40x10+1100+600")
    shell = d.shell(script="end_to_end.js")
    shell.wait_record(lambda r: r.get("ready"), "the editor")
    d.desktop.xdotool("windowactivate", "--sync", other)
    d.desktop.xdotool("key", "Print")
    overlay_up(d, shell)
    d.desktop.xdotool("mousemove", "100", "50", "mousedown", "1", "mousemove", "250", "200",
                      "mousemove", "500", "350", "mouseup", "1")
    time.sleep(0.3)
    d.desktop.xdotool("key", "Return")
    editor, (width, height, pixels) = delivered(d, shell)
    check((width, height) == (400, 300), f"the clipboard holds {width}x{height}")
    check(pixels == b"".join(bytes(known(x, y)) for y in range(50, 350) for x in range(100, 500)),
          "the clipboard's pixels differ from the region on the screen")
    check(editor["title"] == "Screenshot", f"the document is titled {editor['title']!r}")
    check(editor["space"] == [400, 300] and editor["backdrop"] == ["image", 400, 300],
          f"the document's space {editor['space']}, backdrop {editor['backdrop']}")
    check(editor["shown"] == [400, 300], f"the screen shows a picture of {editor['shown']}")
    check(editor["tool"] == "arrow", f"the armed tool is {editor['tool']}")
    check(editor["message"], "the editor said nothing about the capture")
    # The editor's own Copy image, pressed in its window, with a red square drawn over the corner.
    shell.wait_record(lambda r: r.get("marked"), "the mark", timeout=30)
    d.desktop.xdotool("windowactivate", "--sync", d.desktop.visible()[0])
    d.desktop.xdotool("key", "--clearmodifiers", "ctrl+shift+c")
    copied = shell.wait_record(lambda r: "copied" in r, "the editor's copy", timeout=30)["copied"]
    check(copied.startswith("copied"), f"the editor's copy said {copied!r}")
    width, height, pixels = png_pixels(clipboard_png(d))
    check((width, height) == (400, 300), f"the editor copied {width}x{height}")
    expected = bytearray(b"".join(bytes(known(x, y)) for y in range(50, 350) for x in range(100, 500)))
    for y in range(10):
        for x in range(10):
            expected[(y * 400 + x) * 4:(y * 400 + x + 1) * 4] = b"\xff\x00\x00\xff"
    check(pixels == bytes(expected), "the editor's copy differs from the region with the square on it")
    shell.check_stderr()


def window_by_click(d):
    """A click on another program's window takes its frame, with transparent rounded corners."""
    desktop_without_print_binding(d)
    other = start_window(d, "clicked-program", "-geometry", "40x10+700+420")
    d.desktop.xdotool("windowactivate", "--sync", other)
    time.sleep(0.5)
    frame = frame_of(d, other)
    shell = d.shell(script="end_to_end.js")
    shell.wait_record(lambda r: r.get("ready"), "the editor")
    d.desktop.xdotool("key", "Print")
    overlay_up(d, shell)
    d.desktop.xdotool("mousemove", str(frame["x"] + frame["width"] // 2), str(frame["y"] + frame["height"] // 2),
                      "click", "1")
    time.sleep(0.3)
    d.desktop.xdotool("key", "Return")
    editor, (width, height, pixels) = delivered(d, shell)
    check((width, height) == (frame["width"], frame["height"]),
          f"the clipboard holds {width}x{height}, the window's frame is {frame['width']}x{frame['height']}")
    corners = [pixels[3], pixels[(width - 1) * 4 + 3], pixels[((height - 1) * width) * 4 + 3], pixels[-1]]
    check(corners == [0, 0, 0, 0], f"corner alphas {corners}")
    check(pixels[((height // 2) * width + width // 2) * 4 + 3] == 255, "the window's middle is not opaque")
    check(editor["space"] == [width, height], f"the document's space {editor['space']}")
    shell.check_stderr()


def screen_pixel(d, x, y):
    out = subprocess.run([x_python(), str(Path(__file__).with_name("x_clients.py")), "pixel", str(x), str(y)],
                         env=d.env, capture_output=True, text=True, timeout=20).stdout.split()
    return tuple(int(v) for v in out)


def overlay_shows(d, x, y, colour, timeout=10):
    """Waits until the screen at (x, y) shows the colour (each channel within 8); the last colour
    seen otherwise."""
    deadline = time.time() + timeout
    while True:
        seen = screen_pixel(d, x, y)
        if all(abs(a - b) <= 8 for a, b in zip(seen, colour)) or time.time() > deadline:
            return seen
        time.sleep(0.05)


def escape(d):
    d.desktop.xdotool("key", "Escape")
    deadline = time.time() + 10
    while time.time() < deadline and d.desktop.xdotool("search", "--onlyvisible", "--name", OVERLAY):
        time.sleep(0.05)
    check(not d.desktop.xdotool("search", "--onlyvisible", "--name", OVERLAY), "Escape left the overlay open")


def escape_changes_nothing(d):
    """Escape on the overlay: no picture, no event, and a main window hidden in the tray stays hidden.
    The next capture in the same program shows the desktop as it is then, not the one before. The
    right button, the menu key and the bar's × cancel as well."""
    desktop_without_print_binding(d)
    shell = d.shell("--tray", script="end_to_end.js")
    shell.wait_trace("started")
    before = clipboard_png(d)
    d.desktop.xdotool("key", "Print")
    overlay_up(d, shell)
    escape(d)
    time.sleep(0.5)
    check(not d.desktop.visible(), "the cancel showed the main window hidden in the tray")
    check(not [r for r in shell.records() if "event" in r], "a cancelled capture sent events")
    check(not shell.traces("region chosen"), "a cancelled capture chose a region")
    check(clipboard_png(d) == before, "a cancelled capture changed the clipboard")

    subprocess.run(["hsetroot", "-solid", "#3060c0"], env=d.env, check=True, capture_output=True)
    time.sleep(1)  # past the spacing of capture requests
    d.desktop.xdotool("key", "Print")
    overlay_up(d, shell)
    # Under the overlay's half-black dimming.
    dimmed = (0x18, 0x30, 0x60)
    shown = overlay_shows(d, 700, 500, dimmed)
    check(all(abs(a - b) <= 8 for a, b in zip(shown, dimmed)),
          f"the second overlay shows {shown} where the desktop, now #3060c0, dimmed is {dimmed}")
    escape(d)
    # The other ways to cancel: the right button, the menu key, and the × of a selection's bar.
    drag = ["mousemove", "300", "200", "mousedown", "1", "mousemove", "500", "300", "mousemove", "700", "400",
            "mouseup", "1"]
    for cancel in (["click", "3"], ["key", "Menu"], drag):
        time.sleep(0.5)  # past the spacing of capture requests
        d.desktop.xdotool("key", "Print")
        overlay_up(d, shell)
        d.desktop.xdotool(*cancel)
        if cancel is drag:
            # The bar's width is its buttons', which the fonts decide: its left end is found on the
            # screen, and the × is its first button.
            time.sleep(0.5)
            from look import Screenshot, bar_left
            x = bar_left(Screenshot(d.env, d.work / "bar.ppm"), 700, 400 + 8)
            check(x is not None, "no bar below the selection")
            d.desktop.xdotool("mousemove", str(x + 15), str(400 + 8 + 6 + 15), "click", "1")
        deadline = time.time() + 10
        while time.time() < deadline and d.desktop.xdotool("search", "--onlyvisible", "--name", OVERLAY):
            time.sleep(0.05)
        check(not d.desktop.xdotool("search", "--onlyvisible", "--name", OVERLAY),
              f"{cancel[:2]} left the overlay open")
    check(not [r for r in shell.records() if "event" in r], "a cancelled capture sent events")
    shell.check_stderr()


SCENARIOS = [("Print Screen, a dragged region, Enter", region_by_key),
             ("Print Screen, a clicked window, Enter", window_by_click),
             ("Print Screen, Escape", escape_changes_nothing)]
