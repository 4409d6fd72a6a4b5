"""Files through the desktop program: a document named on the command line opens with its path
as the file reference, and Save writes it back through the shell without a dialog."""
import json

SHOT = """graphic @graphic/shot/v0 {
  title "Shot"
  status :draft
  at 2026-09-04
  space { width 960, height 600, unit :user, y-axis :down }
  precision { coordinate 0.0001, rounding :half-even }
  scene [ { role :rect, x 1, y 2, width 3, height 4 } ]
}
"""


def opens_and_saves(d, check):
    path = d.work / "shot.tolv"
    path.write_text(SHOT)
    shell = d.shell(str(path), script="files.js")
    opened = shell.wait_record(lambda r: "opened" in r, "the opened document", timeout=40)
    check(opened == {"opened": "opened shot.tolv", "fileHandle": str(path), "title": "Shot"},
          f"the document named at start: {json.dumps(opened)}")
    for round in (1, 2):
        saved = shell.wait_record(lambda r, n=round: r.get("round") == n, f"save {round}", timeout=30)
        check(saved["saved"] == "saved" and saved["fileHandle"] == str(path), f"save {round}: {saved}")
        check(path.read_text() == saved["text"], f"save {round}: the file does not hold the document")
    check("Changed in the shell" in path.read_text(), "the saved file lacks the new title")
    shell.check_stderr()
