"""The editor as a program of its own, as a person meets it: nestrel rests in the tray without it,
starts it when a capture shows its overlay, ends it again after a cancel or once it is hidden with
nothing unsaved, keeps it while it holds unsaved marks, and still delivers a capture to the
clipboard when the editor cannot run."""

import time
from pathlib import Path

from capture import OVERLAY, png_pixels
from drive import check, process_tree
from end_to_end import clipboard_png, desktop_without_print_binding, overlay_up

IDLE_MS = 1500  # the editor's idle limit in these tests, for a minute in use


def editor_pids(shell):
    """The editor programs running under this nestrel."""
    found = []
    for pid in process_tree(shell.process.pid)[1:]:
        try:
            if Path(f"/proc/{pid}/comm").read_text().strip() == "nestrel-editor":
                found.append(pid)
        except OSError:
            pass
    return found


def wait_editors(shell, count, what, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if len(editor_pids(shell)) == count:
            return
        time.sleep(0.05)
    check(False, f"{what}: {len(editor_pids(shell))} editor programs after {timeout} s, not {count}")


def started(d, *args, **env):
    shell = d.shell("--tray", *args, script="editor_life.js", env={"NESTREL_EDITOR_IDLE_MS": str(IDLE_MS), **env})
    shell.wait_trace("started")
    return shell


def region(d):
    """A drag over the frozen desktop and Enter, with the real pointer and keyboard."""
    d.desktop.xdotool("mousemove", "100", "50", "mousedown", "1", "mousemove", "250", "200",
                      "mousemove", "500", "350", "mouseup", "1")
    time.sleep(0.3)
    d.desktop.xdotool("key", "Return")


def on_demand(d):
    """At rest there is no editor; the overlay starts one, a cancel ends it, a delivered capture
    shows it, and once its window is closed with the screenshot safe on the clipboard it ends."""
    desktop_without_print_binding(d)
    shell = started(d)
    time.sleep(1)
    check(not editor_pids(shell), "an editor runs before anyone needs it")
    d.figures.append(("at rest in the tray, all processes, PSS MiB", round(shell.memory()[2])))
    d.desktop.xdotool("key", "Print")
    overlay_up(d, shell)
    wait_editors(shell, 1, "the overlay is up")
    d.desktop.xdotool("key", "Escape")
    d.desktop.wait_visible(False, name=OVERLAY)
    wait_editors(shell, 0, "a cancel of a capture that started the editor")

    # At once, while the editor started for it is still loading its page: the screenshot reaches
    # a page that is not yet listening, and must still count as kept once it shows.
    d.desktop.xdotool("key", "Print")
    shell.wait_trace("overlay shown", count=2)
    region(d)
    shell.wait_record(lambda r: r.get("title") == "Screenshot", "the screenshot in the editor", timeout=30)
    d.desktop.wait_visible(True)
    width, height, _ = png_pixels(clipboard_png(d))
    check((width, height) == (400, 300), f"the clipboard holds {width}x{height}")
    d.desktop.close_window(d.desktop.visible()[0])
    d.desktop.wait_visible(False)
    wait_editors(shell, 0, "closed with the screenshot on the clipboard", timeout=IDLE_MS / 1000 + 15)
    check(shell.process.poll() is None, "nestrel ended with its editor")
    d.figures.append(("after a capture whose editor ended, all processes, PSS MiB", round(shell.memory()[2])))
    shell.check_stderr()


def unsaved_work_stays(d):
    """Marks that are neither saved nor on the clipboard keep the editor: closing its window asks
    first (Cancel keeps the window), nothing ends it meanwhile, and a second launch brings it to
    the front with them."""
    desktop_without_print_binding(d)
    shell = started(d)
    d.desktop.xdotool("key", "Print")
    overlay_up(d, shell)
    region(d)
    shell.wait_record(lambda r: r.get("title") == "Screenshot" and r.get("tool") == "arrow",
                      "the screenshot with the arrow armed", timeout=30)
    d.desktop.wait_visible(True)
    window = d.desktop.visible()[0]
    d.desktop.xdotool("windowactivate", "--sync", window)
    geometry = dict(line.split("=") for line in d.desktop.xdotool("getwindowgeometry", "--shell", window))
    cx, cy = int(geometry["X"]) + int(geometry["WIDTH"]) // 2, int(geometry["Y"]) + int(geometry["HEIGHT"]) // 2
    d.desktop.xdotool("mousemove", str(cx - 80), str(cy - 40), "mousedown", "1", "mousemove", str(cx),
                      str(cy), "mousemove", str(cx + 80), str(cy + 40), "mouseup", "1")
    shell.wait_record(lambda r: r.get("marks") == 2, "the arrow drawn on the screenshot")
    d.desktop.close_window(window)
    d.desktop.wait_visible(True, name="^Unsaved changes$")
    d.desktop.xdotool("key", "Escape")
    d.desktop.wait_visible(False, name="^Unsaved changes$")
    time.sleep(IDLE_MS / 1000 * 3)
    check(d.desktop.visible(), "Cancel did not keep the window")
    check(len(editor_pids(shell)) == 1, "the editor with unsaved marks ended")
    code, _, _ = d.launch()
    check(code == 0, f"the second launch exited with {code}")
    d.desktop.wait_visible(True)
    marks = [r["marks"] for r in shell.records() if "marks" in r]
    check(marks[-1] == 2, f"the editor came back with {marks[-1]} scene entries")
    shell.check_stderr()


def document_wakes_the_editor(d):
    """A document handed to a nestrel resting in the tray starts one editor that opens it; more
    launches at once never start a second."""
    (d.work / "doc.tolv").write_text("doc\n")
    shell = started(d)
    check(not editor_pids(shell), "an editor runs at rest")
    code, _, _ = d.launch("doc.tolv")
    check(code == 0, f"the document launch exited with {code}")
    opened = shell.wait_record(lambda r: r.get("event") == "nestrel://opened", "the opened document", timeout=30)
    check(opened["payload"]["name"] == "doc.tolv", f"opened {opened['payload']}")
    d.desktop.wait_visible(True)
    for _ in range(3):
        d.launch()
    time.sleep(1)
    check(len(editor_pids(shell)) == 1, f"{len(editor_pids(shell))} editors after three more launches")
    shell.check_stderr()


def without_an_editor(d):
    """An editor program that is missing, or that crashes: the capture still reaches the clipboard,
    the person is told, and nestrel runs on."""
    crashing = d.work / "crashing-editor"
    crashing.write_text("#!/bin/sh\nkill -SEGV $$\n")
    crashing.chmod(0o755)
    desktop_without_print_binding(d)
    for editor, said in ((str(d.work / "no-such-editor"), "could not start the editor"),
                         (str(crashing), "the editor ended unexpectedly")):
        d.fresh_runtime()
        shell = started(d, NESTREL_EDITOR=editor)
        d.desktop.xdotool("key", "Print")
        overlay_up(d, shell)
        region(d)
        d.desktop.wait_visible(False, name=OVERLAY, timeout=10)
        width, height, _ = png_pixels(clipboard_png(d))
        check((width, height) == (400, 300), f"{editor}: the clipboard holds {width}x{height}")
        deadline = time.time() + 10
        while not any(said in line for line in shell.lines) and time.time() < deadline:
            time.sleep(0.05)
        check(any(said in line for line in shell.lines), f"nothing said that {said}")
        code, _, _ = d.launch()
        check(code == 0 and shell.process.poll() is None, "nestrel did not run on without its editor")
        shell.check_stderr()


def broken_messages(d):
    """An editor that sends what cannot be read: each message is refused with its reason, the
    next one is still answered, and nestrel runs on."""
    shell = started(d, NESTREL_EDITOR=str(Path(__file__).with_name("fake_editor.py")))
    code, _, _ = d.launch()
    check(code == 0, f"the launch exited with {code}")
    deadline = time.time() + 20
    while "nestrel: fake editor: answered" not in shell.lines and time.time() < deadline:
        time.sleep(0.05)
    check("nestrel: fake editor: answered" in shell.lines, f"the good message went unanswered: {shell.lines[-5:]}")
    refused = [line for line in shell.lines if "refused a message" in line]
    check(len(refused) == 2 and "header is not JSON" in refused[0] and "type must be number" in refused[1],
          f"refusals: {refused}")
    check(shell.process.poll() is None, "nestrel ended")
    shell.check_stderr()


SCENARIOS = [("editor on demand", on_demand), ("unsaved work keeps the editor", unsaved_work_stays),
             ("a document wakes the editor", document_wakes_the_editor),
             ("capture without an editor", without_an_editor),
             ("broken channel messages", broken_messages)]
