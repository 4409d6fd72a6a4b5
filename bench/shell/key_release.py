#!/usr/bin/env python3
"""Key release to nestrel taking the capture request: the real nestrel under Xvfb with openbox,
Print Screen pressed and released 50 times through XTEST, each release timed from the moment it
went to the X server to the moment nestrel traced the request. Prints figures, never fails on
time.

Usage: bench/shell/key_release.py path/to/nestrel   (built by scripts/test-shell.sh)"""

import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "shell" / "tests" / "app"))

from drive import Driver, check  # noqa: E402
from triggers import Client, capture_times, ready_shell  # noqa: E402

PRESSES = 50
SPACING = "0.4"  # seconds, past the spacing of capture requests


def measure(d):
    shell = ready_shell(d, "--tray")
    presser = Client(d, "presses", str(PRESSES), SPACING, "0.02")
    presser.wait_line("done", timeout=PRESSES * 2)
    shell.wait_record(lambda r: len(capture_times(shell)) >= PRESSES, "every capture request", timeout=10)
    sent = [float(line.split()[1]) for line in presser.lines if line.startswith("released")]
    arrived = capture_times(shell)
    check(len(sent) == PRESSES and len(arrived) == PRESSES, f"{len(sent)} presses, {len(arrived)} requests")
    delays = sorted(a - s for s, a in zip(sent, arrived))
    d.figures.append((f"Print Screen release to the capture request, median of {PRESSES}, ms",
                      round(statistics.median(delays), 1)))
    d.figures.append(("the same, fastest and slowest, ms", (round(delays[0], 1), round(delays[-1], 1))))
    presser.stop()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    driver = Driver(sys.argv[1])
    try:
        driver.run("key release to the page", measure)
    finally:
        driver.finish()
    for name, value in driver.figures:
        print(f"figure  {name}: {value}")
    sys.exit(1 if driver.failed else 0)


if __name__ == "__main__":
    main()
