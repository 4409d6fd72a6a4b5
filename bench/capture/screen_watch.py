"""When the screen starts to show something else at one point: what a person sees, timed the same
way for nestrel and for the peers, whose own reports (if any) would not compare."""

import subprocess
import sys
import threading
from pathlib import Path

APP_TESTS = Path(__file__).resolve().parents[2] / "shell" / "tests" / "app"
sys.path.insert(0, str(APP_TESTS))
from triggers import x_python  # noqa: E402


class ScreenWatch:
    """Watches (x, y) from now on; changed() gives the wall-clock time in ms at which it first
    showed another colour, or None."""

    def __init__(self, env, x, y):
        self.process = subprocess.Popen([x_python(), str(APP_TESTS / "x_clients.py"), "changes", str(x), str(y)],
                                        env=env, stdout=subprocess.PIPE, text=True)
        self.process.stdout.readline()  # "watching R G B": from here on a change counts
        self.line = None
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        self.line = self.process.stdout.readline()

    def changed(self, timeout=30):
        self.reader.join(timeout)
        self.stop()
        if not self.line or not self.line.startswith("changed"):
            return None
        return float(self.line.split()[1])

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
