#!/usr/bin/env bash
# Drives the desktop program of the release build (build/release/shell/nestrel, made by
# scripts/release-build.sh) on a headless Wayland desktop: sway, PipeWire, a session bus and the
# desktop portal with its wlr and gtk backends, all started and ended by shell/tests/app/wayland.py.
# As root, sway runs as a system user of its own (nestrel-wayland), made when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/release/shell/nestrel}
[ -x "$binary" ] || { echo "no desktop program at $binary: run scripts/release-build.sh first" >&2; exit 1; }
python3 shell/tests/app/wayland.py "$binary"
