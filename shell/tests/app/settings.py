"""Settings scenarios for drive.py, through the real program with the real pointer and keys: the
settings window opened by `nestrel --settings`, each setting changed in it and seen at work on the
next capture (only copy: no editor window maps and the clipboard holds the exact pixels; save: the
file appears under the pattern's name with the exact pixels, a second one gets a new name, the
.tolv document beside it; a new shortcut captures and the old one no longer does; a combination
another program holds is refused and the old one stays; Print Screen unwatched), and damaged
settings files read without a crash, named once and never rewritten silently."""

import base64
import os
import re
import subprocess
import time
from pathlib import Path

from capture import OVERLAY, known, png_pixels, region_of, show_known_picture
from drive import Failure, check
from look import Screenshot, half, near
from pin_text import clipboard_text, noticed, resident, select

SETTINGS = "^nestrel settings$"
ACCENT = (0x00, 0x91, 0xff)  # the Capture button
WIDTH = 1920


def shots(d):
    """Where screenshots of the window are kept for a person to look at: NESTREL_SCREENSHOTS, or
    the scenario's own folder."""
    folder = Path(os.environ.get("NESTREL_SCREENSHOTS", d.work))
    folder.mkdir(parents=True, exist_ok=True)
    return folder


def conf(d):
    return d.temp / "home" / ".config" / "nestrel" / "nestrel.conf"


def open_settings(d, shell, count):
    """`nestrel --settings` handed to the running nestrel; where its controls are on screen."""
    code, _, _ = d.launch("--settings")
    check(code == 0, f"the settings launch exited with {code}")
    d.desktop.wait_visible(True, name=SETTINGS, timeout=20)
    return shell.wait_trace("settings shown", count=count, timeout=20)["where"]


def click(d, where, name):
    check(name in where, f"no control named {name} in the settings window: {sorted(where)}")
    x, y = where[name]
    d.desktop.xdotool("mousemove", str(x), str(y))
    d.desktop.xdotool("click", "1")
    time.sleep(0.2)


def applied(shell, count):
    shell.wait_trace("settings applied", count=count, timeout=10)


def close_settings(d):
    d.desktop.close_window(d.desktop.visible(SETTINGS)[0])
    d.desktop.wait_visible(False, name=SETTINGS)


def capture(d, shell, count, box, key="Return"):
    """A capture asked for as a bound key would, the box dragged, and `key` pressed."""
    code, _, _ = d.launch("--capture")
    check(code == 0, f"the capture launch exited with {code}")
    shell.wait_trace("overlay shown", count=count, timeout=30)
    d.desktop.wait_visible(True, name=OVERLAY, timeout=20)
    time.sleep(0.3)
    select(d, *box)
    d.desktop.xdotool("key", key)


def clipboard_png(d):
    return subprocess.run(["xclip", "-selection", "clipboard", "-o", "-t", "image/png"], env=d.env,
                          capture_output=True, timeout=20).stdout


def expected_pixels(box):
    left, top, right, bottom = box
    w, h = right - left, bottom - top
    whole = b"".join(bytes(known(x, y)) for y in range(top, bottom) for x in range(left, right))
    return w, h, whole


def exact(data, box, what):
    w, h, whole = expected_pixels(box)
    got_w, got_h, pixels = png_pixels(data)
    check((got_w, got_h) == (w, h), f"{what}: {got_w}x{got_h}, not {w}x{h}")
    check(pixels == whole, f"{what}: the pixels differ from the screen's")


def shows_the_window(d):
    """`nestrel --settings` starts nestrel resident with the window; a second one brings it back;
    every group is there. The screenshot is kept for a person to look at."""
    shell = d.shell("--settings")
    d.desktop.wait_visible(True, name=SETTINGS, timeout=30)
    where = shell.wait_trace("settings shown", timeout=20)["where"]
    for name in ("after-edit", "after-copy", "after-save", "folder", "folder-choose", "pattern",
                 "example", "document", "shortcut", "print-screen", "autostart", "tray-icon",
                 "loupe", "languages", "close"):
        check(name in where, f"the settings window has no {name}")
    check(not d.desktop.visible(), "the settings launch showed the editor")
    time.sleep(0.5)
    Screenshot(d.env, shots(d) / "settings-window.ppm")
    click(d, where, "close")
    d.desktop.wait_visible(False, name=SETTINGS)
    open_settings(d, shell, 2)
    check(shell.process.poll() is None, "nestrel ended with its settings window")
    shell.check_stderr()


def only_copies(d):
    """Only copy: Enter puts the exact pixels on the clipboard and no editor window maps; the
    bar's menu still opens the editor."""
    show_known_picture(d)
    shell = resident(d)
    where = open_settings(d, shell, 1)
    click(d, where, "after-copy")
    applied(shell, 1)
    check("after=copy" in conf(d).read_text(), f"the file says {conf(d).read_text()!r}")
    close_settings(d)
    box = (300, 200, 700, 460)
    capture(d, shell, 1, box)
    shell.wait_trace("region kept", timeout=20)
    check(noticed(d, "copied to the clipboard"), "no notice of the copy")
    exact(clipboard_png(d), box, "the clipboard")
    time.sleep(2)
    check(not d.desktop.visible(), "an editor window mapped")
    check(not shell.traces("region chosen"), "the region went to the editor")
    # The bar's menu, left of Capture, still sends a region to the editor.
    box = (500, 300, 900, 500)
    capture(d, shell, 2, box, key="shift")
    time.sleep(0.5)
    shot = Screenshot(d.env, d.work / "bar.ppm")
    # The bar lies 8 px below the selection's right end; its buttons 6 px inside it. Above the
    # label, the Capture button is its accent colour from edge to edge.
    right, middle, above_label = box[2], box[3] + 8 + 21, box[3] + 8 + 11
    left = right - 12
    while left > box[0] and near(shot.at(left - 1, above_label), ACCENT, 12):
        left -= 1
    check(left < right - 40, f"no Capture button at the bar's right end: {shot.at(right - 12, above_label)}")
    d.desktop.xdotool("mousemove", str(left - 6 - 12), str(middle))
    d.desktop.xdotool("click", "1")
    time.sleep(0.5)
    Screenshot(d.env, shots(d) / "settings-bar-menu.ppm")
    d.desktop.xdotool("key", "Down", "Return")
    shell.wait_trace("region chosen", timeout=20)
    exact(clipboard_png(d), box, "the clipboard after the menu's editor item")


def saves(d):
    """Copy and save: the file appears under the pattern's name with the exact pixels; the next
    capture with the same name gets a number; the .tolv beside it holds the same picture."""
    show_known_picture(d)
    folder = d.work / "shots here"
    shell = resident(d)
    where = open_settings(d, shell, 1)
    click(d, where, "after-save")
    applied(shell, 1)
    for name, text in (("folder", str(folder)), ("pattern", "shot %Y-%m-%d")):
        click(d, where, name)
        d.desktop.xdotool("key", "ctrl+a")
        d.desktop.xdotool("type", "--delay", "5", text)
        d.desktop.xdotool("key", "Return")
    applied(shell, 3)
    click(d, where, "document")
    applied(shell, 4)
    text = conf(d).read_text()
    for line in ("after=save", f"folder={folder}", "pattern=shot %Y-%m-%d", "document=true"):
        check(line in text.splitlines(), f"{line!r} not in the file:\n{text}")
    close_settings(d)
    day = time.strftime("%Y-%m-%d")
    boxes = [(100, 100, 420, 300), (900, 500, 1000, 580)]
    for count, box in enumerate(boxes, 1):
        capture(d, shell, count, box)
        shell.wait_trace("region kept", count=count, timeout=30)
    first, second = folder / f"shot {day}.png", folder / f"shot {day} (2).png"
    deadline = time.time() + 10
    while not second.exists() and time.time() < deadline:
        time.sleep(0.1)
    check(sorted(p.name for p in folder.iterdir()) ==
          sorted([first.name, second.name, f"shot {day}.tolv", f"shot {day} (2).tolv"]),
          f"the folder holds {sorted(p.name for p in folder.iterdir())}")
    exact(first.read_bytes(), boxes[0], first.name)
    exact(second.read_bytes(), boxes[1], second.name)
    exact(clipboard_png(d), boxes[1], "the clipboard")
    document = (folder / f"shot {day} (2).tolv").read_text()
    check(document.startswith("%tolvex ") and 'title "Screenshot"' in document,
          f"the document begins {document[:80]!r}")
    uri = re.search(r"data:image/png;base64,([A-Za-z0-9+/=]+)", document)
    check(uri and base64.b64decode(uri.group(1)) == second.read_bytes(),
          "the document does not hold the saved picture")
    time.sleep(1)
    check(not d.desktop.visible(), "an editor window mapped")
    shell.check_stderr()


def unwritable_folder(d):
    """A folder that cannot be made: a notice says so and the clipboard still has the capture."""
    show_known_picture(d)
    blocker = d.work / "a file"
    blocker.write_text("not a folder")
    conf(d).parent.mkdir(parents=True, exist_ok=True)
    conf(d).write_text(f"[capture]\nafter=save\nfolder={blocker}/shots\n")
    shell = resident(d)
    box = (400, 300, 520, 380)
    capture(d, shell, 1, box)
    shell.wait_trace("region kept", timeout=20)
    said = [line for line in shell.lines if "could not save the capture" in line]
    check(said and f"cannot make the folder {blocker}/shots" in said[0], f"standard error: {shell.lines[-4:]}")
    exact(clipboard_png(d), box, "the clipboard")
    check(blocker.read_text() == "not a folder", "the file in the way changed")
    shell.check_stderr()


def captures_after(d, shell, before, added, what):
    """Exactly `added` more capture requests once things settle."""
    if added:
        shell.wait_trace("capture requested", count=before + added, timeout=10)
    time.sleep(0.7)  # longer than the spacing of capture requests, so another would have come
    got = len(shell.traces("capture requested")) - before
    check(got == added, f"{what}: {got} capture requests, expected {added}")


def changes_keys(d):
    """The shortcut changed to Ctrl+Alt+P by pressing it captures on that key and no longer on
    Ctrl+Shift+S; a combination another program holds is refused with the message of old and
    the shortcut stays; Print Screen unwatched no longer captures."""
    import triggers
    shell = resident(d)
    where = open_settings(d, shell, 1)
    click(d, where, "shortcut")
    d.desktop.xdotool("key", "ctrl+alt+p")
    applied(shell, 1)
    check("shortcut=Ctrl+Alt+P" in conf(d).read_text().splitlines(), conf(d).read_text())
    # Another program takes Ctrl+Shift+S, free again; pressed in the field it is refused.
    grabber = triggers.Client(d, "grab")
    try:
        grabber.wait_line("grabbed")
        click(d, where, "shortcut")
        d.desktop.xdotool("key", "ctrl+shift+s")
        time.sleep(1)
        check(len(shell.traces("settings applied")) == 1, "a held combination was applied")
        check("shortcut=Ctrl+Alt+P" in conf(d).read_text().splitlines(), "the old shortcut was dropped")
        check("nestrel: could not register Ctrl+Shift+S: another program already holds it" not in shell.lines,
              "the refusal in the window went to standard error as well")
        Screenshot(d.env, shots(d) / "settings-refused.ppm")
        click(d, where, "print-screen")
        applied(shell, 2)
        check("print-screen=false" in conf(d).read_text().splitlines(), conf(d).read_text())
        close_settings(d)
        before = len(shell.traces("capture requested"))
        d.desktop.xdotool("key", "ctrl+shift+s")
        d.desktop.xdotool("key", "Print")
        captures_after(d, shell, before, 0, "Ctrl+Shift+S and Print Screen after the change")
        d.desktop.xdotool("key", "ctrl+alt+p")
        captures_after(d, shell, before, 1, "Ctrl+Alt+P")
        triggers.cancel_overlay(d)
    finally:
        grabber.stop()
    shell.check_stderr()


def the_rest(d):
    """The other settings, each written the moment it is clicked: autostart (its entry), the
    tray icon, the loupe (the next overlay shows none), the reading language."""
    shell = resident(d)
    where = open_settings(d, shell, 1)
    autostart = d.temp / "home" / ".config" / "autostart" / "nestrel.desktop"
    click(d, where, "autostart")
    deadline = time.time() + 5
    while not autostart.exists() and time.time() < deadline:
        time.sleep(0.1)
    check(autostart.exists(), "no autostart entry")
    click(d, where, "autostart")
    time.sleep(0.5)
    check(not autostart.exists(), "the autostart entry stayed")
    for count, (name, line) in enumerate((("tray-icon", "icon=false"), ("loupe", "loupe=false")), 1):
        click(d, where, name)
        applied(shell, count)
        check(line in conf(d).read_text().splitlines(), f"{line!r} not in {conf(d).read_text()!r}")
    if "language-eng" in where:
        click(d, where, "language-eng")
        applied(shell, 3)
        check("languages=eng" in conf(d).read_text().splitlines(), conf(d).read_text())
    close_settings(d)
    show_known_picture(d)
    code, _, _ = d.launch("--capture")
    shell.wait_trace("overlay shown", timeout=30)
    d.desktop.wait_visible(True, name=OVERLAY, timeout=20)
    d.desktop.xdotool("mousemove", "600", "400")
    time.sleep(0.2)
    d.desktop.xdotool("mousemove", "601", "401")
    time.sleep(0.8)
    shot = Screenshot(d.env, d.work / "no-loupe.ppm")
    # Without the loupe, beside the pointer is the dimmed picture, not the loupe's dark frame.
    seen = [shot.at(601 + 20 + dx, 401 + 20 + dy) for dx in (10, 60, 110) for dy in (10, 80, 150)]
    dimmed = [half(known(601 + 20 + dx, 401 + 20 + dy)[:3])
              for dx in (10, 60, 110) for dy in (10, 80, 150)]
    check(all(near(a, b, 40) for a, b in zip(seen, dimmed)), f"the loupe shows: {seen} against {dimmed}")
    d.desktop.xdotool("key", "Escape")
    shell.check_stderr()


def damaged_files(d):
    """Damaged and hand-edited files: nestrel starts, says once what it ignored, keeps using the
    good values, and changes nothing in the file until a setting is changed, which keeps every
    other line as it was."""
    show_known_picture(d)
    cases = [
        ("bad values", "[capture]\nafter=print\n[keys]\nshortcut=S\n[tray]\nicon=maybe\n",
         ["capture/after", "keys/shortcut", "tray/icon"]),
        ("lines that are not settings", "[capture\nafter=copy\nnonsense\n\xff\n", ["line 1", "line 3", "line 4"]),
        ("binary", "\x00\x01\x02\x89PNG\r\n", ["line 1"]),
    ]
    for count, (why, text, named) in enumerate(cases):
        d.fresh_runtime()
        conf(d).parent.mkdir(parents=True, exist_ok=True)
        conf(d).write_bytes(text.encode("latin-1"))
        shell = resident(d)
        capture(d, shell, 1, (10, 10, 60, 60), key="Escape")
        time.sleep(0.5)
        said = [line for line in shell.lines if "partly unusable" in line or "ignored the settings" in line]
        check(len(said) == 1, f"{why}: said {len(said)} times: {said}")
        for name in named:
            check(name in said[0], f"{why}: {name} not named in {said[0]!r}")
        check(conf(d).read_bytes() == text.encode("latin-1"), f"{why}: the file was rewritten")
        check(shell.process.poll() is None, f"{why}: nestrel ended")
    # A change keeps every line the person wrote.
    where = open_settings(d, shell, 1)
    click(d, where, "after-copy")
    applied(shell, 1)
    check(conf(d).read_bytes().startswith(b"\x00\x01\x02\x89PNG\r\n") or b"\x00\x01\x02" in conf(d).read_bytes(),
          "the damaged lines were dropped")
    check(b"after=copy" in conf(d).read_bytes(), "the change was not written")


SCENARIOS = [("settings window", shows_the_window), ("settings: only copy", only_copies),
             ("settings: copy and save", saves), ("settings: a folder that cannot be made", unwritable_folder),
             ("settings: keys", changes_keys), ("settings: the rest", the_rest),
             ("settings: damaged files", damaged_files)]
