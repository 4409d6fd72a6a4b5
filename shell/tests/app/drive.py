#!/usr/bin/env python3
"""Drives the real nestrel binary under Xvfb with openbox: start-up, the command channel, dialogs,
second launches and tray mode. The page's console reaches the driver through the shell's standard
error (NESTREL_PAGE_CONSOLE), and each scenario's script runs in the page (NESTREL_TEST_SCRIPT).

Usage: drive.py path/to/nestrel [scenario ...]   (all scenarios when none is named)
Prints one line per check and closes with "N passed, N failed"; exits non-zero on any failure."""

import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from files_scenarios import opens_and_saves  # noqa: E402

HERE = Path(__file__).resolve().parent
RECORD = re.compile(r"^nestrel: console info: nestrel-test: (.*) \([^()]*:\d+\)$")
TRACE = re.compile(r"^nestrel: trace (.*)$")
TITLE = "^nestrel$"
POLICY = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; img-src 'self' data: blob:; "
          "style-src 'self' 'unsafe-inline'")


class Failure(Exception):
    pass


def process_tree(root):
    """The process and every process below it, read from /proc."""
    children = {}
    for stat in Path("/proc").glob("[0-9]*/stat"):
        try:
            parent = int(stat.read_text().rsplit(")", 1)[1].split()[1])
            children.setdefault(parent, []).append(int(stat.parent.name))
        except (OSError, IndexError, ValueError):
            pass
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


def check(condition, message):
    if not condition:
        raise Failure(message)


class Desktop:
    """An X server of its own and a window manager on it, gone when the driver ends."""

    def __init__(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise Failure("Xvfb did not start")
            number += chunk
        os.close(read)
        self.display = ":" + number.decode().strip()
        self.openbox = subprocess.Popen(["openbox"], env={**os.environ, "DISPLAY": self.display},
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while time.time() < deadline:  # openbox is up once it owns the window manager selection
            if subprocess.run(["xprop", "-display", self.display, "-root", "_NET_SUPPORTING_WM_CHECK"],
                              capture_output=True, text=True).stdout.count("window id"):
                break
            time.sleep(0.05)

    def xdotool(self, *args, timeout=10):
        result = subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": self.display},
                                capture_output=True, text=True, timeout=timeout)
        return result.stdout.split()

    def wait_class(self, name, timeout):
        """The windows of a class, asked again until some appear: xdotool's own --sync gives up
        with nothing when a window vanishes while it walks the tree."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = self.xdotool("search", "--class", name)
            if found:
                return found
            time.sleep(0.1)
        return []

    def visible(self, name=TITLE):
        return self.xdotool("search", "--onlyvisible", "--name", name)

    def wait_visible(self, expected, name=TITLE, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if bool(self.visible(name)) == expected:
                return
            time.sleep(0.05)
        raise Failure(f"window {name} still {'hidden' if expected else 'visible'} after {timeout} s")

    def close_window(self, window):
        """Alt+F4, which the window manager turns into a close request, as a person would."""
        self.xdotool("windowactivate", "--sync", window)
        self.xdotool("key", "alt+F4")

    def stop(self):
        for process in (self.openbox, self.xvfb):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()


class Shell:
    """One nestrel process; its standard error is collected line by line."""

    def __init__(self, driver, args=(), script=None, cwd=None, runtime=None, env=None):
        self.driver = driver
        env = dict(driver.env, XDG_RUNTIME_DIR=runtime or driver.runtime, **(env or {}))
        if script:
            source = (HERE / "prelude.js").read_text() + f"\nconst DIR = {json.dumps(str(driver.work))};\n"
            source += (HERE / script).read_text()
            path = driver.work / f".script-{script}"
            path.write_text(source)
            env["NESTREL_TEST_SCRIPT"] = str(path)
        self.lines = []
        self.changed = threading.Condition()
        self.launched = time.time() * 1000
        self.process = subprocess.Popen([driver.binary, *args], env=env, cwd=cwd or driver.work,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.process.stderr:
            with self.changed:
                self.lines.append(raw.decode("utf-8", "replace").rstrip("\n"))
                self.changed.notify_all()

    def records(self):
        with self.changed:
            return [json.loads(m.group(1)) for m in map(RECORD.match, self.lines) if m]

    def wait_record(self, predicate, what, timeout=20):
        deadline = time.time() + timeout
        with self.changed:
            while True:
                for record in self.records():
                    if predicate(record):
                        return record
                left = deadline - time.time()
                if left <= 0 or self.process.poll() is not None and not self.changed.wait(0.2):
                    tail = "\n    ".join(self.lines[-15:])
                    raise Failure(f"no {what} within {timeout} s; standard error ended with:\n    {tail}")
                self.changed.wait(min(left, 0.2))

    def traces(self, event=None):
        """What the program itself reported doing (NESTREL_TRACE), in order."""
        with self.changed:
            found = [json.loads(m.group(1)) for m in map(TRACE.match, self.lines) if m]
        return [t for t in found if event is None or t["event"] == event]

    def wait_trace(self, event, count=1, timeout=20):
        deadline = time.time() + timeout
        while len(self.traces(event)) < count:
            if time.time() > deadline or self.process.poll() is not None:
                tail = "\n    ".join(self.lines[-15:])
                raise Failure(f"no {event!r} within {timeout} s; standard error ended with:\n    {tail}")
            time.sleep(0.02)
        return self.traces(event)[count - 1]

    def events(self, name):
        return [r["payload"] for r in self.records() if r.get("event") == name]

    def check_stderr(self):
        for line in list(self.lines):
            check(line.startswith("nestrel: "), f"a standard error line without the prefix: {line!r}")
            check(not re.match(r"nestrel: console (warning|error)", line), f"the page's console: {line}")

    def memory(self):
        """Resident and proportional set sizes, in MiB, of the shell and its web engine processes."""
        tree = process_tree(self.process.pid)
        rss = pss = ticks = 0
        for pid in tree:
            try:
                fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
                ticks += sum(int(f) for f in fields[11:15])  # utime, stime, cutime, cstime
            except (OSError, IndexError):
                pass
            try:
                for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
                    if line.startswith("Rss:"):
                        rss += int(line.split()[1])
                    elif line.startswith("Pss:"):
                        pss += int(line.split()[1])
            except OSError:
                pass
        own = int(Path(f"/proc/{self.process.pid}/status").read_text().split("VmRSS:")[1].split()[0])
        return own / 1024, rss / 1024, pss / 1024, len(tree), ticks / os.sysconf("SC_CLK_TCK")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Driver:
    def __init__(self, binary):
        self.binary = str(Path(binary).resolve())
        self.temp = Path(tempfile.mkdtemp(prefix="nestrel-app-"))
        self.desktop = Desktop()
        self.runtime = self.temp / "runtime"
        self.work = self.temp / "work"
        home = self.temp / "home"
        for folder in (self.runtime, self.work, home):
            folder.mkdir(mode=0o700)
        # As root the web engine's sandbox cannot start; QTWEBENGINE_DISABLE_SANDBOX turns it off.
        self.env = dict(os.environ, DISPLAY=self.desktop.display, HOME=str(home),
                        XDG_CONFIG_HOME=str(home / ".config"), XDG_CACHE_HOME=str(home / ".cache"),
                        NESTREL_PAGE_CONSOLE="1", NESTREL_TRACE="1")
        if os.geteuid() == 0:
            self.env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        self.shells = []
        self.helpers = []  # other programs a scenario starts on the desktop
        self.passed = self.failed = 0
        self.figures = []

    def shell(self, *args, **options):
        shell = Shell(self, args, **options)
        self.shells.append(shell)
        return shell

    def launch(self, *args, cwd=None, timeout=20):
        """A second launch: it must hand over and end by itself."""
        started = time.time()
        result = subprocess.run([self.binary, *args], env=dict(self.env, XDG_RUNTIME_DIR=str(self.runtime)),
                                cwd=cwd or self.work, capture_output=True, timeout=timeout)
        return result.returncode, time.time() - started, result.stderr.decode()

    def fresh_runtime(self):
        """Each scenario runs its own single instance."""
        for process in self.shells + self.helpers:
            process.stop() if isinstance(process, Shell) else process.kill()
        self.shells.clear()
        self.helpers.clear()
        # An editor outlives its nestrel by the moment it takes to see the channel close; on a
        # busy machine its window could still be up when the next scenario looks for none.
        deadline = time.time() + 15
        while self.desktop.visible() and time.time() < deadline:
            time.sleep(0.1)
        shutil.rmtree(self.runtime)
        self.runtime.mkdir(mode=0o700)
        # Work a scenario left unsaved would be offered for recovery at the next one's start.
        for state in (self.temp / "home" / ".local" / "state", self.temp / "state"):
            shutil.rmtree(state, ignore_errors=True)

    def run(self, name, scenario):
        self.fresh_runtime()
        started = time.monotonic()
        try:
            scenario(self)
            self.passed += 1
            print(f"ok      {name} ({time.monotonic() - started:.0f} s)", flush=True)
        except (Failure, subprocess.TimeoutExpired, json.JSONDecodeError) as failure:
            self.failed += 1
            print(f"FAILED  {name}: {failure} ({time.monotonic() - started:.0f} s)", flush=True)

    def finish(self):
        for shell in self.shells:
            shell.stop()
        for process in self.helpers:
            process.kill()
        self.desktop.stop()
        shutil.rmtree(self.temp, ignore_errors=True)


def starts_clean(d):
    """Starts, shows its page with the WebAssembly running and a clean console, and announces the
    Print Screen key; without tray mode a close ends the program."""
    shell = d.shell(script="start.js")
    ready = shell.wait_record(lambda r: "ready" in r, "interactive page")
    check(ready["shell"] == "object", f"window.nestrelShell is {ready['shell']}")
    check(ready["origin"] == "nestrel://app", f"origin {ready['origin']}")
    check(ready["answer"] == "editor" or ready["answer"].startswith("caught: "),
          f"the page's WebAssembly answered {ready['answer']!r}")
    if ready["answer"] == "editor":
        check(ready["vocabulary"] == "shell \u00b7 graphic v0 \u00b7 fe48144b",
              f"the editor's vocabulary label: {ready['vocabulary']!r}")
    check(POLICY in ready["policies"], f"the page's policies: {ready['policies']}")
    fetched = shell.wait_record(lambda r: "fetched" in r, "fetch() of the page's own origin")
    check(fetched["fetched"] and fetched["html"] and fetched["type"].startswith("text/html"),
          f"fetch() of the page itself: {fetched}")
    stray = shell.wait_record(lambda r: "strayParcel" in r, "fetch() of a parcel that was never sent")
    check(stray["strayParcel"] is False, "a made-up parcel name was answered")
    print_key = shell.wait_record(lambda r: r.get("event") == "nestrel://print-key", "print-key event")
    check(print_key["payload"] is True, f"print-key payload {print_key['payload']!r}")
    windows = d.desktop.visible()
    check(len(windows) == 1, f"{len(windows)} visible windows titled nestrel")
    geometry = " ".join(d.desktop.xdotool("getwindowgeometry", windows[0]))
    check("1200x800" in geometry, f"main window geometry: {geometry}")
    time.sleep(0.5)  # late console messages
    shell.check_stderr()
    d.figures.append(("first start to interactive page, ms", round(ready["ready"] - shell.launched)))
    d.desktop.close_window(windows[0])
    try:
        code = shell.process.wait(10)
    except subprocess.TimeoutExpired:
        raise Failure("closing the main window without tray mode did not end the program")
    check(code == 0, f"exit code {code} after closing the window")


def measures_start(d):
    """Cold start to an interactive page, and memory once started (figures, not limits)."""
    times, cpu = [], []
    for _ in range(3):
        d.fresh_runtime()
        shell = d.shell(script="start.js")
        ready = shell.wait_record(lambda r: "ready" in r, "interactive page")
        times.append(round(ready["ready"] - shell.launched))
        cpu.append(round(shell.memory()[4], 2))
    time.sleep(1)
    own, rss, pss, count, _ = shell.memory()
    # The wall time depends on what else the machine is doing; the processor time much less.
    d.figures.append(("processor time (all processes) until the page is interactive, s", cpu))
    d.figures.append(("load average", os.getloadavg()[0]))
    d.figures.append(("start to interactive page, median of 3, ms", statistics.median(times)))
    d.figures.append(("start to interactive page, runs, ms", times))
    d.figures.append(("resident memory of the shell process, MiB", round(own)))
    d.figures.append((f"resident / proportional memory of all {count} processes, MiB",
                      (round(rss), round(pss))))


def drives_commands(d):
    """Commands through the channel: save and read back, dialogs, failures and their texts."""
    locked = d.work / "locked.tolv"
    locked.write_text("old document\n")
    locked.chmod(0o444)
    shell = d.shell(script="commands.js")
    seen = set()
    while True:
        record = shell.wait_record(lambda r: ("dialog" in r or "done" in r) and json.dumps(r) not in seen,
                                   "next dialog or the end", timeout=40)
        seen.add(json.dumps(record))
        if "done" in record:
            break
        title = "^Open$" if record["dialog"] == "open" else "^Save As$"
        found = d.desktop.xdotool("search", "--sync", "--onlyvisible", "--name", title, timeout=15)
        check(found, f"no dialog titled {title}")
        window = found[0]
        d.desktop.xdotool("windowactivate", "--sync", window)
        if record["dialog"] == "cancel":
            d.desktop.xdotool("key", "--clearmodifiers", "Escape")
        else:
            target = d.work / ("trip.tolv" if record["dialog"] == "open" else "Trip.png")
            d.desktop.xdotool("key", "--clearmodifiers", "ctrl+a")
            d.desktop.xdotool("type", "--delay", "2", str(target))
            d.desktop.xdotool("key", "--clearmodifiers", "Return")
    steps = {r["step"]: r for r in shell.records() if "step" in r and "ok" in r}
    doc = str(d.work / "trip.tolv")
    text = "\ufeff@vocab/graphic/v0\r\ntitle: \"Caf\u00e9 \u2713\"\n"

    def answered(step, value):
        check(steps[step] == {"step": step, "ok": True, "value": value}, f"{step}: {steps[step]}")

    def failed(step, error):
        check(steps[step] == {"step": step, "ok": False, "error": error, "type": "string"},
              f"{step}: {steps[step]}")

    answered("save to a path", doc)
    check((d.work / "trip.tolv").read_bytes() == text.encode(), "the saved bytes differ from the text")
    answered("open through the dialog", {"path": doc, "name": "trip.tolv", "text": text})
    answered("save, dialog cancelled", None)
    answered("save bytes through the dialog", str(d.work / "Trip.png"))
    check((d.work / "Trip.png").read_bytes() == bytes([137, 80, 78, 71, 0, 255]), "saved bytes differ")
    failed("save over a read-only file", "Permission denied (os error 13)")
    check(locked.read_text() == "old document\n", "the read-only file changed")
    failed("missing argument", "command `save_document` is missing its argument `text`")
    failed("wrong type", "argument `text` of command `save_document` must be a string")
    failed("rounded omitted", "command `region_chosen` is missing its argument `rounded`")
    failed("unknown command", "there is no command named `frobnicate`")
    failed("arguments not an object",
           "the arguments of command `save_document` must be one object of named fields")
    failed("captured_desktop", "nothing has been captured")
    answered("screen_windows", [])
    failed("region_chosen", "nothing has been captured")
    answered("region_cancelled", None)
    not_png = "the picture is not a valid PNG file: it does not start with a PNG signature and header"
    failed("bytes as a plain list", not_png)
    failed("bytes out of range",
           "argument `bytes` of command `copy_image` must be an array of byte values (0 to 255)")
    failed("five megabytes", not_png)
    failed("copy_text of no picture", not_png)
    answered("copy_text of a drawn line", {"lines": 1})
    read = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=d.env, capture_output=True,
                          timeout=20).stdout.decode()
    check(read == "Read through the channel, 42 times.", f"the editor's picture read as {read!r}")
    d.figures.append(("5 MB of bytes through the channel, ms", steps["five megabytes, ms"]["value"]))
    many = steps["concurrent"]["value"]
    for i, result in enumerate(many):
        expected = [] if i % 2 else str(d.work / f"many-{i}.tolv")
        check(result == {"ok": True, "value": expected}, f"concurrent call {i}: {result}")
    leftovers = [p.name for p in d.work.iterdir() if p.name.startswith(".nestrel-")]
    check(not leftovers, f"temporary files left behind: {leftovers}")
    shell.check_stderr()


def hands_over(d):
    """A document named at start, then second launches: with a relative document from another
    folder, with one that does not exist, with none."""
    (d.work / "first.tolv").write_text("first\n")
    other = d.work / "elsewhere"
    other.mkdir()
    (other / "second.tolv").write_text("second\r\n")
    shell = d.shell("first.tolv", script="start.js")
    opened = shell.wait_record(lambda r: r.get("event") == "nestrel://opened", "opened event")
    check(opened["payload"] == {"path": "first.tolv", "name": "first.tolv", "text": "first\n"},
          f"the document named at start: {opened['payload']}")
    shell.wait_record(lambda r: "ready" in r, "interactive page")

    code, seconds, _ = d.launch("second.tolv", cwd=other)
    check(code == 0, f"the second launch exited with {code}")
    shell.wait_record(lambda r: r.get("event") == "nestrel://opened" and r["payload"]["name"] == "second.tolv",
                      "opened event for the second launch", timeout=10)
    check(shell.events("nestrel://opened")[1] == {"path": str(other / "second.tolv"), "name": "second.tolv",
                                                   "text": "second\r\n"},
          f"handed-over document: {shell.events('nestrel://opened')[1]}")
    d.figures.append(("second launch handing over, s", round(seconds, 2)))

    for args in (["missing.tolv"], [str(d.work)], []):
        code, _, _ = d.launch(*args)
        check(code == 0, f"the second launch {args} exited with {code}")
    time.sleep(0.5)
    check(len(shell.events("nestrel://opened")) == 2, "a launch without a readable document announced one")
    check(shell.process.poll() is None, "the first instance ended")
    shell.check_stderr()


def asks_for_capture(d):
    """`nestrel --capture` starts in the tray and captures; a second `--capture` asks the running
    instance again without presenting its window first."""
    shell = d.shell("--capture", script="start.js")
    shell.wait_trace("capture requested")
    d.desktop.wait_visible(True, name="^Select a region$", timeout=20)
    check(not d.desktop.visible(), "a capture launch showed the editor")
    time.sleep(0.5)  # one capture request per launch, however close
    code, _, _ = d.launch("--capture")
    check(code == 0, f"the second launch exited with {code}")
    shell.wait_trace("capture requested", count=2, timeout=10)
    check(not d.desktop.visible(), "a second capture launch presented the editor")
    check(not shell.events("nestrel://opened"), "--capture was taken for a document")
    shell.check_stderr()


def after_a_crash(d):
    """An instance that died without cleaning up leaves its socket behind; the next start must
    become the instance instead of handing its launch to nobody."""
    first = d.shell(script="start.js")
    first.wait_record(lambda r: "ready" in r, "interactive page")
    first.process.kill()
    first.process.wait()
    check((d.runtime / "org.tolvex.nestrel").exists(), "no socket was left behind to test with")
    second = d.shell(script="start.js")
    second.wait_record(lambda r: "ready" in r, "interactive page after the crash")
    check(second.process.poll() is None, "the start after a crash ended")


def root_without_sandbox(d):
    """As root without the sandbox switched off, the start fails with our own words."""
    if os.geteuid() != 0:
        return
    env = dict(d.env, XDG_RUNTIME_DIR=str(d.runtime))
    del env["QTWEBENGINE_DISABLE_SANDBOX"]
    result = subprocess.run([d.binary], env=env, capture_output=True, timeout=20)
    check(result.returncode == 1, f"exit code {result.returncode}")
    check(result.stderr.decode().startswith("nestrel: the shell could not start: "),
          f"standard error: {result.stderr.decode()!r}")


def tray_mode(d):
    """--tray: the window stays hidden, comes back on a second launch, and a close hides it again."""
    shell = d.shell("--tray", script="start.js")
    shell.wait_trace("started")
    check(not d.desktop.visible(), "the main window is visible in tray mode")
    check(any("no system tray" in line for line in shell.lines), "nothing said about the missing tray")
    code, _, _ = d.launch()
    check(code == 0, f"the second launch exited with {code}")
    d.desktop.wait_visible(True)
    d.desktop.close_window(d.desktop.visible()[0])
    d.desktop.wait_visible(False)
    time.sleep(0.3)
    check(shell.process.poll() is None, "closing in tray mode ended the program")
    d.launch()
    d.desktop.wait_visible(True)
    shell.check_stderr()


def tray_icon(d):
    """With a tray on the desktop: the icon brings the window back on a left click, its menu
    starts a capture, and "Quit" ends the program with code 0."""
    tray = subprocess.Popen(["trayer", "--edge", "bottom", "--align", "left", "--widthtype", "pixel",
                             "--width", "120", "--heighttype", "pixel", "--height", "32"],
                            env=dict(d.env), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        found = d.desktop.wait_class("trayer", timeout=45)  # slow to start on a busy machine
        check(found, f"the tray did not start (its process {'ended' if tray.poll() is not None else 'runs'})")
        time.sleep(0.3)
        shell = d.shell("--hidden", script="start.js")
        shell.wait_trace("started")
        check(not any("no system tray" in line for line in shell.lines), "the tray was not found")
        check(not d.desktop.visible(), "the main window is visible in tray mode")
        geometry = {}
        for window in found:
            for line in subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=d.env,
                                       capture_output=True, text=True).stdout.split():
                key, value = line.split("=")
                geometry.setdefault(window, {})[key] = int(value)
        frame = max(geometry.values(), key=lambda g: g["WIDTH"] * g["HEIGHT"])
        icon = (str(frame["X"] + 12), str(frame["Y"] + frame["HEIGHT"] // 2))

        def click(button):
            d.desktop.xdotool("mousemove", *icon)
            d.desktop.xdotool("click", button)

        def choose(downs):
            click("3")
            time.sleep(0.5)  # the menu opens on the release
            d.desktop.xdotool("key", *(["Down"] * downs), "Return")

        deadline = time.time() + 10  # the icon is embedded a moment after the tray learns of it
        while not d.desktop.visible() and time.time() < deadline:
            click("1")
            time.sleep(0.5)
        d.desktop.wait_visible(True, timeout=1)
        d.desktop.close_window(d.desktop.visible()[0])
        d.desktop.wait_visible(False)
        choose(1)  # "Capture region"
        shell.wait_trace("capture requested", timeout=10)
        check(not d.desktop.visible(), "the capture request showed the window")
        # The overlay covers the screen and the tray with it until Escape.
        d.desktop.wait_visible(True, name="^Select a region$", timeout=20)
        time.sleep(2)
        d.desktop.xdotool("key", "Escape")
        d.desktop.wait_visible(False, name="^Select a region$", timeout=10)
        choose(2)  # "Capture in 3 s": a countdown, which Escape cancels
        shell.wait_trace("countdown started", timeout=10)
        d.desktop.wait_visible(True, name="^nestrel countdown$", timeout=10)
        d.desktop.xdotool("key", "Escape")
        shell.wait_trace("countdown cancelled", timeout=10)
        choose(6)  # "Quit"
        try:
            code = shell.process.wait(10)
        except subprocess.TimeoutExpired:
            raise Failure('"Quit" did not end the program')
        check(code == 0, f'exit code {code} after "Quit"')
        shell.check_stderr()
    finally:
        tray.terminate()
        tray.wait()


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    driver = Driver(sys.argv[1])
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.modules.setdefault("drive", sys.modules[__name__])  # scenario modules share these classes
    import capture
    import editor_life
    import end_to_end
    import exact
    import look
    import pin_text
    import recovery
    import settings
    try:
        for name, scenario in capture.SCENARIOS + end_to_end.SCENARIOS + look.SCENARIOS + exact.SCENARIOS + editor_life.SCENARIOS + pin_text.SCENARIOS + recovery.SCENARIOS + settings.SCENARIOS + [("starts clean", starts_clean), ("command channel", drives_commands),
                               ("second launches", hands_over), ("capture launches", asks_for_capture),
                               ("files through the shell", lambda d: opens_and_saves(d, check)),
                               ("start after a crash", after_a_crash),
                               ("root without the sandbox", root_without_sandbox), ("tray mode", tray_mode),
                               ("tray icon", tray_icon),
                               ("start figures", measures_start)]:
            if len(sys.argv) == 2 or name in sys.argv[2:]:
                driver.run(name, scenario)
    finally:
        driver.finish()
    for name, value in driver.figures:
        print(f"figure  {name}: {value}")
    print(f"{driver.passed} passed, {driver.failed} failed")
    sys.exit(1 if driver.failed else 0)


if __name__ == "__main__":
    main()
