#!/usr/bin/env python3
"""Drives the real nestrel binary under Xvfb with openbox through the ways to ask for a capture
from anywhere: Print Screen and Ctrl+Shift+S while a window of the test's own has the focus, the
tray's menu, a shortcut another program holds first, a burst of presses. The page counts the
"nestrel://capture" events it receives (triggers.js); the test's own X clients are x_clients.py.

Usage: triggers.py path/to/nestrel ["scenario name" ...]"""

import os
import re
import subprocess
import sys
import threading
import time
from pathlib import Path

from drive import HERE, Driver, Failure, check

SHORTCUT_REFUSED = "nestrel: could not register Ctrl+Shift+S: another program already holds it"
PRINT_UNWATCHED = "nestrel: could not watch the Print Screen key"
SETTLE = 0.7  # longer than the spacing of capture requests, so a second one would have come


def close_editor(d):
    """Closes the editor's window, which holds nothing of anybody's: it goes without a question, even
    when closed while its page is still starting or its screenshot still arriving."""
    d.desktop.close_window(d.desktop.visible()[0])
    deadline = time.time() + 10
    while time.time() < deadline and d.desktop.visible():
        check(not d.desktop.visible("^Unsaved changes$"), "closing an untouched editor asked about unsaved changes")
        time.sleep(0.1)
    d.desktop.wait_visible(False, timeout=1)


def x_python():
    """An interpreter that can import the X library the test clients use: this one, or the
    system's when this one is a separate installation."""
    for candidate in (sys.executable, "/usr/bin/python3"):
        if subprocess.run([candidate, "-c", "import Xlib"], capture_output=True).returncode == 0:
            return candidate
    raise Failure("no Python with the X library (python3-xlib) for the test's own X clients")


class Client:
    """One of x_clients.py, its standard output collected line by line."""

    def __init__(self, d, mode, *args):
        self.lines = []
        self.changed = threading.Condition()
        self.process = subprocess.Popen([x_python(), str(HERE / "x_clients.py"), mode, *args], env=d.env,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        d.__dict__.setdefault("clients", []).append(self)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            with self.changed:
                self.lines.append(line.strip())
                self.changed.notify_all()

    def wait_line(self, line, after=0, timeout=10):
        deadline = time.time() + timeout
        with self.changed:
            while line not in self.lines[after:]:
                left = deadline - time.time()
                if left <= 0:
                    raise Failure(f"the test client never wrote {line!r}; it wrote {self.lines[after:]}")
                self.changed.wait(left)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(5)


def capture_times(shell):
    """When nestrel took each capture request, in wall-clock milliseconds."""
    return [t["at"] for t in shell.traces("capture requested")]


def captures(shell):
    return len(shell.traces("capture requested"))


def expect_captures(shell, before, added, what):
    """Exactly `added` more capture requests after an action, and no more once things settle."""
    if added:
        shell.wait_record(lambda r: False if captures(shell) < before + added else True,
                          f"{added} capture request(s) after {what}", timeout=10)
    time.sleep(SETTLE)
    got = captures(shell) - before
    check(got == added, f"{what}: {got} capture requests, expected {added}")


def num_lock(d, on):
    state = subprocess.run([x_python(), str(HERE / "x_clients.py"), "locks"], env=d.env,
                           capture_output=True, text=True).stdout.split()
    if (state == ["num", "on"]) != on:
        d.desktop.xdotool("key", "Num_Lock")
    state = subprocess.run([x_python(), str(HERE / "x_clients.py"), "locks"], env=d.env,
                           capture_output=True, text=True).stdout.split()
    check(state == ["num", "on" if on else "off"], f"Num Lock did not turn {'on' if on else 'off'}: {state}")


def openbox(d, print_command=None):
    """Openbox again, with Print Screen and Alt+Print Screen bound to `print_command` (its own
    configuration binds them to a screenshot program), or bound to nothing, so that they reach
    the focused window."""
    config = re.sub(r'<keybind key="(A-)?Print">.*?</keybind>', "",
                    Path("/etc/xdg/openbox/rc.xml").read_text(), flags=re.S)
    if print_command:
        bound = "".join(f'<keybind key="{key}"><action name="Execute"><command>{print_command} {key}'
                        f'</command></action></keybind>' for key in ("Print", "A-Print"))
        check("</keyboard>" in config, "openbox's configuration has no keyboard section")
        config = config.replace("</keyboard>", bound + "</keyboard>")
    path = d.temp / f"openbox-{len(list(d.temp.glob('openbox-*')))}.xml"
    path.write_text(config)
    old = d.desktop.openbox
    d.desktop.openbox = subprocess.Popen(["openbox", "--replace", "--config-file", str(path)],
                                         env={**os.environ, "DISPLAY": d.desktop.display},
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        old.wait(30)  # it leaves once the new one has taken over, slowly on a busy machine
    except subprocess.TimeoutExpired:
        old.terminate()
        old.wait(5)
    deadline = time.time() + 30
    while d.desktop.openbox.poll() is None and time.time() < deadline:
        if subprocess.run(["xprop", "-display", d.desktop.display, "-root", "_NET_SUPPORTING_WM_CHECK"],
                          capture_output=True, text=True).stdout.count("window id"):
            break
        time.sleep(0.05)
    check(d.desktop.openbox.poll() is None, "openbox did not start again")
    time.sleep(0.3)


def focused_client(d):
    client = Client(d, "focus")
    found = d.desktop.xdotool("search", "--sync", "--onlyvisible", "--name", "^key-log$", timeout=15)
    check(found, "the test's own window did not appear")
    client.window = found[0]
    return client


def focus(d, client):
    d.desktop.xdotool("windowactivate", "--sync", client.window)
    deadline = time.time() + 10
    while d.desktop.xdotool("getwindowfocus") != [client.window]:
        check(time.time() < deadline, "the test's own window did not take the focus")
        time.sleep(0.05)


def cancel_overlay(d):
    """The editor answers a capture request with a capture, whose overlay covers the screen (the
    tray too) and takes the keyboard until Escape."""
    d.desktop.wait_visible(True, name="^Select a region$", timeout=20)
    time.sleep(2)
    d.desktop.xdotool("key", "Escape")
    d.desktop.wait_visible(False, name="^Select a region$", timeout=10)


def ready_shell(d, *args):
    shell = d.shell(*args, script="triggers.js")
    if "--tray" in args:
        shell.wait_trace("started")  # no editor at rest
    else:
        shell.wait_record(lambda r: "ready" in r, "interactive page")
    return shell


# Each row: what is done while the test's own window has the focus, the capture requests it must
# make, and what that window must still receive (None: no key checks).
HOLD = ["sleep", "1.5"]
KEYS = [
    ("Print Screen", [["key", "Print"]], 1, ["press Print", "release Print"]),
    ("Alt+Print Screen", [["key", "alt+Print"]], 1, ["press Print", "release Print"]),
    ("Print Screen held with auto-repeat", [["keydown", "Print"], HOLD, ["keyup", "Print"]], 1,
     ["press Print", "press Print", "release Print"]),
    ("Ctrl+Shift+S", [["key", "ctrl+shift+s"]], 1, None),
    ("Ctrl+Shift+S held with auto-repeat", [["keydown", "ctrl+shift+s"], HOLD, ["keyup", "ctrl+shift+s"]], 1, None),
    ("S alone, typed into the window", [["key", "s"]], 0, ["press s", "release s"]),
    ("Ctrl+S", [["key", "ctrl+s"]], 0, ["press s"]),
    ("Ctrl+Shift+Alt+S", [["key", "ctrl+shift+alt+s"]], 0, ["press s"]),
]


def run_keys(d, shell, client, rows):
    for what, steps, added, received in rows:
        focus(d, client)
        mark, before = len(client.lines), captures(shell)
        for step in steps:
            if step[0] == "sleep":
                time.sleep(float(step[1]))
            else:
                d.desktop.xdotool(*step)
        expect_captures(shell, before, added, what)
        if received is not None:
            got = client.lines[mark:]
            for line in set(received):
                check(got.count(line) >= received.count(line),
                      f"{what}: the focused window received {got}, not {received}")
        else:
            # The grab takes the shortcut's S: the focused window never sees it.
            check("press s" not in client.lines[mark:], f"{what}: the focused window also got the S")


def keys_from_anywhere(d):
    """Print Screen and Ctrl+Shift+S while another program has the focus, with Num Lock off and
    on; the other program keeps receiving Print Screen."""
    subprocess.run(["xset", "r", "on"], env=d.env, check=True)
    openbox(d)
    shell = ready_shell(d)
    client = focused_client(d)
    for on in (False, True):
        num_lock(d, on)
        run_keys(d, shell, client, [(f"{row[0]}, Num Lock {'on' if on else 'off'}", *row[1:]) for row in KEYS])
    num_lock(d, False)
    check(not any(SHORTCUT_REFUSED in line or PRINT_UNWATCHED in line for line in shell.lines),
          "a key was reported as not working")
    shell.check_stderr()


def desktop_print_key(d):
    """The desktop's own Print Screen handling (here a binding of the window manager, which
    grabs the key) keeps working beside nestrel, and nestrel still captures."""
    log = d.work / "desktop-print"
    openbox(d, f"sh -c 'echo $0 >> {log}'")
    shell = ready_shell(d)
    for keys, handled in (("Print", ["Print"]), ("alt+Print", ["Print", "A-Print"])):
        before = captures(shell)
        d.desktop.xdotool("key", keys)
        expect_captures(shell, before, 1, f"{keys} bound by the window manager")
        check(log.exists() and log.read_text().split() == handled,
              f"{keys}: the window manager ran {log.read_text().split() if log.exists() else []}")
    shell.check_stderr()


# The tray menu's items in their order; the first Down of the keyboard reaches the first.
TRAY_MENU = ["Capture region", "Capture in 3 s", "Capture in 10 s", "Open nestrel", "Settings\u2026", "Quit"]


def tray_geometry(d, found):
    geometry = {}
    for window in found:
        for line in subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=d.env,
                                   capture_output=True, text=True).stdout.split():
            key, value = line.split("=")
            geometry.setdefault(window, {})[key] = int(value)
    frame = max(geometry.values(), key=lambda g: g["WIDTH"] * g["HEIGHT"])
    return str(frame["X"] + 12), str(frame["Y"] + frame["HEIGHT"] // 2)


def shortcut_held_elsewhere(d):
    """Another program holds Ctrl+Shift+S first: nestrel says so and runs on without any of its
    own grabs, and Print Screen and every item of the tray still work, in tray mode. The tray
    starts after nestrel, as a panel may at login, and still gets its icon."""
    openbox(d)
    grabber = Client(d, "grab")
    grabber.wait_line("grabbed")
    shell = ready_shell(d, "--tray")
    check(SHORTCUT_REFUSED in shell.lines, f"no refusal on standard error: {shell.lines[-5:]}")
    check(not d.desktop.visible(), "the main window is visible in tray mode")
    tray = subprocess.Popen(["trayer", "--edge", "bottom", "--align", "left", "--widthtype", "pixel",
                             "--width", "120", "--heighttype", "pixel", "--height", "32"],
                            env=dict(d.env), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        found = d.desktop.wait_class("trayer", timeout=45)  # slow to start on a busy machine
        check(found, f"the tray did not start (its process {'ended' if tray.poll() is not None else 'runs'})")
        time.sleep(0.3)
        for on in (False, True):
            # Nestrel keeps none of its grabs, not even under Num Lock, where the other program
            # holds nothing: a shortcut that works in one lock state only would be a puzzle.
            num_lock(d, on)
            mark, before = len(grabber.lines), captures(shell)
            d.desktop.xdotool("key", "ctrl+shift+s")
            if not on:
                grabber.wait_line("shortcut", mark)
            expect_captures(shell, before, 0, f"Ctrl+Shift+S held elsewhere, Num Lock {on}")
        num_lock(d, False)
        before = captures(shell)
        d.desktop.xdotool("key", "Print")
        expect_captures(shell, before, 1, "Print Screen")
        cancel_overlay(d)

        icon = tray_geometry(d, found)

        def click(button):
            d.desktop.xdotool("mousemove", *icon)
            d.desktop.xdotool("click", button)

        def choose(label):
            click("3")
            time.sleep(0.5)
            d.desktop.xdotool("key", *(["Down"] * (TRAY_MENU.index(label) + 1)), "Return")

        deadline = time.time() + 10  # the icon is embedded a moment after the tray learns of it
        while not d.desktop.visible() and time.time() < deadline:
            click("1")
            time.sleep(0.5)
        d.desktop.wait_visible(True, timeout=1)
        close_editor(d)
        time.sleep(0.3)
        check(shell.process.poll() is None, "closing in tray mode ended the program")
        # The left button presents the window on its release, not on its press.
        d.desktop.xdotool("mousemove", *icon)
        d.desktop.xdotool("mousedown", "1")
        time.sleep(0.5)
        check(not d.desktop.visible(), "the press of the left button presented the window")
        d.desktop.xdotool("mouseup", "1")
        d.desktop.wait_visible(True)
        close_editor(d)
        click("3")  # the right button opens the menu only
        time.sleep(0.5)
        d.desktop.xdotool("key", "Escape")
        time.sleep(0.3)
        check(not d.desktop.visible(), "the right button presented the window")
        choose("Open nestrel")
        d.desktop.wait_visible(True)
        close_editor(d)
        before = captures(shell)
        choose("Capture region")
        expect_captures(shell, before, 1, '"Capture region"')
        check(not d.desktop.visible(), "the capture request showed the window")
        cancel_overlay(d)
        choose("Quit")
        try:
            code = shell.process.wait(10)
        except subprocess.TimeoutExpired:
            raise Failure('"Quit" did not end the program')
        check(code == 0, f'exit code {code} after "Quit"')
        shell.check_stderr()
    finally:
        tray.terminate()
        tray.wait()


def burst(d):
    """A hundred Print Screen presses in a second ask for a handful of captures; the focused
    window gets all of them, nothing is left grabbed, and the keys work on afterwards."""
    openbox(d)
    shell = ready_shell(d)
    client = focused_client(d)
    focus(d, client)
    mark, before = len(client.lines), captures(shell)
    presser = Client(d, "presses", "100", "0.006", "0.002")
    presser.wait_line("done", timeout=30)
    sent = [float(line.split()[1]) for line in presser.lines if line.startswith("released")]
    seconds = (sent[-1] - sent[0]) / 1000
    time.sleep(SETTLE)
    got = captures(shell) - before
    # One request, then one per spacing of capture requests for as long as the burst lasts.
    most = 1 + int(seconds / 0.3)
    check(1 <= got <= most, f"a burst of 100 presses in {seconds:.2f} s asked for {got} captures")
    # The key is never swallowed: the window has every release until the overlay of the first
    # capture takes the keyboard.
    check(client.lines[mark:].count("release Print") >= 1, "the focused window got no release")
    d.figures.append(("capture requests from 100 presses in one burst", (got, round(seconds, 2))))
    cancel_overlay(d)
    d.desktop.wait_visible(True)
    run_keys(d, shell, client, [("a key after the burst", [["key", "a"]], 0, ["press a", "release a"]),
                                ("Ctrl+Shift+S after the burst", [["key", "ctrl+shift+s"]], 1, None)])
    cancel_overlay(d)
    d.desktop.wait_visible(True)
    check(shell.process.poll() is None, "the burst ended the program")
    shell.check_stderr()
    d.desktop.close_window(d.desktop.visible()[0])
    check(shell.process.wait(10) == 0, "closing the window did not end the program cleanly")
    # Its grabs went with it: the combination is free for the next program.
    grabber = Client(d, "grab")
    grabber.wait_line("grabbed")


def without_input_extension(d):
    """An X server whose input extension cannot send raw events (this server cannot turn the
    input extension itself off, but can the generic events that carry them): Print Screen cannot
    be watched and nestrel says so, and runs on with Ctrl+Shift+S."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten",
                             "tcp", "-extension", "Generic Event Extension"], pass_fds=[write],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    saved = d.env
    try:
        check(number.strip(), "Xvfb without the input extension did not start")
        d.env = dict(saved, DISPLAY=":" + number.decode().strip())
        shell = d.shell(script="triggers.js")
        shell.wait_record(lambda r: r.get("event") == "nestrel://print-key", "print-key event", timeout=30)
        check(PRINT_UNWATCHED in shell.lines, f"nothing said about Print Screen: {shell.lines[-5:]}")
        check(shell.events("nestrel://print-key") == [True], "print-key is not true")
        before = captures(shell)
        subprocess.run(["xdotool", "key", "ctrl+shift+s"], env=d.env, check=True)
        expect_captures(shell, before, 1, "Ctrl+Shift+S without the input extension")
        shell.stop()
    finally:
        d.env = saved
        xvfb.terminate()
        xvfb.wait()


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    driver = Driver(sys.argv[1])
    driver.clients = []
    scenarios = [("keys from anywhere", keys_from_anywhere),
                 ("the desktop's own Print Screen", desktop_print_key),
                 ("shortcut held elsewhere, and the tray", shortcut_held_elsewhere),
                 ("a burst of Print Screen", burst),
                 ("without the input extension", without_input_extension)]
    try:
        for name, scenario in scenarios:
            if len(sys.argv) > 2 and name not in sys.argv[2:]:
                continue
            driver.run(name, scenario)
            for client in driver.clients:
                client.stop()
            driver.clients.clear()
    finally:
        for client in driver.clients:
            client.stop()
        driver.finish()
    for name, value in driver.figures:
        print(f"figure  {name}: {value}")
    print(f"{driver.passed} passed, {driver.failed} failed")
    sys.exit(1 if driver.failed else 0)


if __name__ == "__main__":
    main()
