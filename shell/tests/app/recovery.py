"""Nothing lost, through the real programs with the real pointer and keys: marks drawn in the
editor reach a recovery copy within seconds; after the editor is killed (SIGKILL) nestrel offers
them at once, and again at its next start; Open gives back the document with every mark as unsaved
work, Discard removes it, a damaged copy is listed and can be discarded. Closing the window with
unsaved marks asks: Cancel keeps it, Save writes the file (a cancelled save keeps the window),
Discard throws the work and its copy away; an untouched screenshot on the clipboard closes without
a question."""

import os
import signal
import time
from pathlib import Path

from drive import Failure, check
from editor_life import editor_pids, region, wait_editors
from end_to_end import desktop_without_print_binding, overlay_up
from files_scenarios import SHOT
from look import Screenshot

OFFER = "^Recover unsaved work$"
ASK = "^Unsaved changes$"
SAVE_AS = "^Save As$"
IDLE_MS = 1500


def fingerprint(text):
    """The page's fingerprint of a text: its UTF-16 length and the FNV-1a hash of its code units."""
    units = text.encode("utf-16-le")
    h = 0x811c9dc5
    for i in range(0, len(units), 2):
        h = ((h ^ int.from_bytes(units[i:i + 2], "little")) * 16777619) & 0xffffffff
    return f"{len(units) // 2}:{h}"


def state_home(d):
    folder = d.temp / "state"
    folder.mkdir(exist_ok=True)
    return folder


def copies(d):
    folder = state_home(d) / "nestrel" / "recovery"
    return sorted(p for p in folder.glob("*.tolv")) if folder.exists() else []


def started(d, *args):
    shell = d.shell(*args, script="recovery.js",
                    env={"XDG_STATE_HOME": str(state_home(d)), "NESTREL_EDITOR_IDLE_MS": str(IDLE_MS)})
    shell.wait_trace("started", timeout=30)
    return shell


def latest(shell, what, predicate=lambda r: True, timeout=30):
    """The page's newest report of its document once one satisfies the predicate."""
    deadline = time.time() + timeout
    while True:
        found = [r for r in shell.records() if "marks" in r]
        if found and predicate(found[-1]):
            return found[-1]
        if time.time() > deadline:
            raise Failure(f"{what}: the page last reported {found[-1] if found else 'nothing'}")
        time.sleep(0.1)


def editor_window(d):
    d.desktop.wait_visible(True, timeout=30)
    window = d.desktop.visible()[0]
    d.desktop.xdotool("windowactivate", "--sync", window)
    time.sleep(0.5)  # placed by the window manager, and its page has the keyboard
    geometry = dict(line.split("=") for line in d.desktop.xdotool("getwindowgeometry", "--shell", window))
    return window, int(geometry["X"]) + int(geometry["WIDTH"]) // 2, int(geometry["Y"]) + int(geometry["HEIGHT"]) // 2


def draw(d, shell, count):
    """Rectangles dragged with the real pointer, the tool armed with its key."""
    window, cx, cy = editor_window(d)
    before = latest(shell, "the page before drawing")["marks"]
    for i in range(count):
        d.desktop.xdotool("key", "r")
        x, y = cx - 200 + 90 * i, cy - 60
        d.desktop.xdotool("mousemove", str(x), str(y), "mousedown", "1", "mousemove", str(x + 30), str(y + 40),
                          "mousemove", str(x + 60), str(y + 80), "mouseup", "1")
        latest(shell, f"mark {i + 1}", lambda r, n=before + i + 1: r["marks"] == n)
    return window, latest(shell, "the drawn document")


def wait_copy(d, want, timeout=15):
    """The one recovery copy once it holds the document with that fingerprint."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = copies(d)
        if len(found) == 1:
            try:
                if fingerprint(found[0].read_text()) == want:
                    return found[0]
            except (OSError, UnicodeDecodeError):
                pass
        time.sleep(0.05)
    raise Failure(f"no recovery copy of the document within {timeout} s: {[p.name for p in copies(d)]}")


def wait_gone(d, timeout=10):
    deadline = time.time() + timeout
    while copies(d) and time.time() < deadline:
        time.sleep(0.05)
    check(not copies(d), f"recovery copies left: {[p.name for p in copies(d)]}")


def screenshot(d, name):
    """What the screen shows, as a PPM file in NESTREL_TEST_SCREENSHOTS when that names a folder,
    for a person to look at the dialogs."""
    keep = os.environ.get("NESTREL_TEST_SCREENSHOTS")
    if keep:
        Path(keep).mkdir(parents=True, exist_ok=True)
        Screenshot(d.env, Path(keep) / f"{name}.ppm")


def kill_editor(d, shell):
    pids = editor_pids(shell)
    check(len(pids) == 1, f"{len(pids)} editor programs")
    os.kill(pids[0], signal.SIGKILL)
    wait_editors(shell, 0, "the killed editor")


def offered_after_a_kill(d):
    """Marks reach a copy within five seconds of the last one; a killed editor's work is offered at
    once, and at the next start after nestrel itself was killed; Open gives it back with every
    mark, unsaved, still recoverable; Discard removes it."""
    shell = started(d)
    shell.wait_record(lambda r: "ready" in r, "the editor's page")
    _, drawn = draw(d, shell, 3)
    copy = wait_copy(d, drawn["fingerprint"])
    d.figures.append(("last mark to its recovery copy on disk, ms",
                      round(copy.stat().st_mtime * 1000 - drawn["at"])))
    check(copy.stat().st_mtime * 1000 - drawn["at"] < 5000, "the copy came more than 5 s after the change")
    check(oct(copy.parent.stat().st_mode & 0o777) == "0o700", "the recovery folder is open to others")
    text = copy.read_text()
    check(text.count("role :rect") == 3 and text.startswith("%tolvex 0 "), "the copy lacks the marks")

    kill_editor(d, shell)
    d.desktop.wait_visible(True, name=OFFER, timeout=20)
    screenshot(d, "recovery-offer")
    d.desktop.xdotool("key", "Escape")  # Later
    d.desktop.wait_visible(False, name=OFFER)
    check(copies(d) == [copy], "Later lost the copy")

    shell.process.kill()  # its socket stays behind, as after any crash
    shell.process.wait()
    shell = started(d, "--tray")
    d.desktop.wait_visible(True, name=OFFER, timeout=20)
    offer = d.desktop.visible(OFFER)[0]
    d.desktop.xdotool("windowactivate", "--sync", offer)
    d.desktop.xdotool("key", "Return")  # the newest copy's Open has the keyboard
    opened = latest(shell, "the recovered document", lambda r: r["marks"] == 3)
    check(opened["fingerprint"] == drawn["fingerprint"], f"opened {opened}, drew {drawn}")
    check(opened["file"] is None, f"the recovered document has the file {opened['file']!r}")
    check(opened["message"] == "opened Untitled (recovered)", f"the status line said {opened['message']!r}")
    d.desktop.wait_visible(False, name=OFFER)
    check(copies(d) == [copy], "opening made a second copy or lost the first")

    _, more = draw(d, shell, 1)
    wait_copy(d, more["fingerprint"])
    kill_editor(d, shell)
    d.desktop.wait_visible(True, name=OFFER, timeout=20)
    offer = d.desktop.visible(OFFER)[0]
    d.desktop.xdotool("windowactivate", "--sync", offer)
    d.desktop.xdotool("key", "Tab", "Return")  # Discard, beside Open
    d.desktop.wait_visible(False, name=OFFER)
    wait_gone(d)
    check(shell.process.poll() is None, "nestrel ended")
    shell.check_stderr()


def damaged_copies(d):
    """A damaged copy is listed beside a good one and can be discarded; the offer never crashes."""
    folder = state_home(d) / "nestrel" / "recovery"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "20261201-100000.000-1.tolv").write_text("%tolvex 0 graphic/shot/v0\n\n" + SHOT.replace("Shot", "Good one"))
    (folder / "20261202-100000.000-2.tolv").write_bytes(b"\x89PNG\r\n\x1a\n\x00\x00")
    (folder / "20261203-100000.000-3.tolv").write_text("")
    (folder / ".nestrel-5.tmp").write_text("half")
    os.utime(folder / "20261201-100000.000-1.tolv", (1000, 1000))
    shell = started(d, "--tray")
    d.desktop.wait_visible(True, name=OFFER, timeout=20)
    screenshot(d, "recovery-damaged")
    check(not (folder / ".nestrel-5.tmp").exists(), "the stale temporary file stayed")
    offer = d.desktop.visible(OFFER)[0]
    d.desktop.xdotool("windowactivate", "--sync", offer)
    # The newest two are damaged: their Open is disabled and the keyboard starts on Discard.
    d.desktop.xdotool("key", "Return")
    deadline = time.time() + 10
    while len(copies(d)) > 2 and time.time() < deadline:
        time.sleep(0.05)
    check(len(copies(d)) == 2, f"discarding the newest damaged copy left {[p.name for p in copies(d)]}")
    d.desktop.xdotool("key", "Return")
    deadline = time.time() + 10
    while len(copies(d)) > 1 and time.time() < deadline:
        time.sleep(0.05)
    check([p.name for p in copies(d)] == ["20261201-100000.000-1.tolv"], f"left {[p.name for p in copies(d)]}")
    d.desktop.xdotool("key", "Return")  # the good one opens
    opened = latest(shell, "the good copy", lambda r: r["title"] == "Good one")
    check(opened["file"] is None and opened["marks"] == 1, f"the recovered copy opened as {opened}")
    check(shell.process.poll() is None, "nestrel ended")
    shell.check_stderr()


def close_asks(d):
    """Alt+F4 with unsaved marks asks: Cancel keeps the window; Save with its dialog cancelled keeps
    it; Save writes the file, removes the copy and ends nestrel (not in tray mode)."""
    shell = started(d)
    shell.wait_record(lambda r: "ready" in r, "the editor's page")
    window, drawn = draw(d, shell, 2)
    wait_copy(d, drawn["fingerprint"])
    for answer in ("Escape", "save then cancel"):
        d.desktop.close_window(window)
        d.desktop.wait_visible(True, name=ASK, timeout=10)
        screenshot(d, "close-asks")
        if answer == "Escape":
            d.desktop.xdotool("key", "Escape")
        else:
            d.desktop.xdotool("key", "Return")  # Save is the default
            d.desktop.wait_visible(True, name=SAVE_AS, timeout=15)
            dialog = d.desktop.visible(SAVE_AS)[0]
            d.desktop.xdotool("windowactivate", "--sync", dialog)
            d.desktop.xdotool("key", "--clearmodifiers", "Escape")
            d.desktop.wait_visible(False, name=SAVE_AS)
        d.desktop.wait_visible(False, name=ASK)
        time.sleep(0.5)
        check(d.desktop.visible(), f"{answer}: the window went")
        check(shell.process.poll() is None, f"{answer}: nestrel ended")
        check(len(copies(d)) == 1, f"{answer}: the copy went")

    target = d.work / "kept.tolv"
    d.desktop.close_window(window)
    d.desktop.wait_visible(True, name=ASK, timeout=10)
    d.desktop.xdotool("key", "Return")
    d.desktop.wait_visible(True, name=SAVE_AS, timeout=15)
    dialog = d.desktop.visible(SAVE_AS)[0]
    d.desktop.xdotool("windowactivate", "--sync", dialog)
    d.desktop.xdotool("key", "--clearmodifiers", "ctrl+a")
    d.desktop.xdotool("type", "--delay", "2", str(target))
    d.desktop.xdotool("key", "--clearmodifiers", "Return")
    try:
        code = shell.process.wait(20)
    except Exception:
        raise Failure("saving from the close question did not close the window and end nestrel")
    check(code == 0, f"exit code {code}")
    check(fingerprint(target.read_text()) == drawn["fingerprint"], "the saved file is not the document")
    wait_gone(d)


def close_discards(d):
    """Discard ends nestrel outside tray mode, and in tray mode hides the window; either way the copy
    goes, and the hidden editor then ends after its idle time like one holding a kept document."""
    shell = started(d)
    shell.wait_record(lambda r: "ready" in r, "the editor's page")
    window, drawn = draw(d, shell, 1)
    wait_copy(d, drawn["fingerprint"])
    d.desktop.close_window(window)
    d.desktop.wait_visible(True, name=ASK, timeout=10)
    d.desktop.xdotool("key", "alt+d")
    try:
        shell.process.wait(20)
    except Exception:
        raise Failure("Discard did not end nestrel")
    wait_gone(d)

    d.fresh_runtime()
    shell = started(d, "--tray")
    d.launch()
    shell.wait_record(lambda r: "ready" in r, "the editor's page")
    window, drawn = draw(d, shell, 1)
    wait_copy(d, drawn["fingerprint"])
    d.desktop.close_window(window)
    d.desktop.wait_visible(True, name=ASK, timeout=10)
    d.desktop.xdotool("key", "alt+d")
    d.desktop.wait_visible(False)
    wait_gone(d)
    wait_editors(shell, 0, "the hidden editor after Discard", timeout=IDLE_MS / 1000 + 15)
    check(shell.process.poll() is None, "nestrel ended in tray mode")
    shell.check_stderr()


def screenshot_on_clipboard(d):
    """An untouched screenshot already on the clipboard closes without a question and leaves no
    copy; one with a mark drawn on it asks."""
    desktop_without_print_binding(d)
    shell = started(d, "--tray")
    for marked in (False, True):
        asked = time.time() * 1000
        d.desktop.xdotool("key", "Print")
        overlay_up(d, shell)
        region(d)
        # The editor the capture started, not the one before it, which reported a screenshot too.
        latest(shell, "the screenshot",
               lambda r: r["title"] == "Screenshot" and r["marks"] == 1 and r["at"] > asked)
        if marked:
            window, drawn = draw(d, shell, 1)
            wait_copy(d, drawn["fingerprint"])
        else:
            window, _, _ = editor_window(d)
            time.sleep(2)  # time enough for a copy, were one to be taken
            check(not copies(d), "an untouched screenshot on the clipboard got a recovery copy")
        d.desktop.close_window(window)
        if marked:
            d.desktop.wait_visible(True, name=ASK, timeout=10)
            d.desktop.xdotool("key", "alt+d")
        else:
            time.sleep(1)
            check(not d.desktop.visible(ASK), "closing an untouched screenshot asked")
        d.desktop.wait_visible(False)
        wait_editors(shell, 0, "the hidden editor", timeout=IDLE_MS / 1000 + 15)
    wait_gone(d)
    shell.check_stderr()


SCENARIOS = [("recovery after a kill", offered_after_a_kill), ("damaged recovery copies", damaged_copies),
             ("close asks about unsaved work", close_asks), ("close discards unsaved work", close_discards),
             ("screenshot on the clipboard closes", screenshot_on_clipboard)]
