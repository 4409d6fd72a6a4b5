#!/usr/bin/env bash
# Builds the desktop programs against the built pages (the release build, scripts/release-build.sh)
# and drives them under Xvfb with openbox: drive.py for start-up, commands and tray mode,
# triggers.py for the keys and the tray that ask for a capture. The tests of the shell's rules
# build and run with the library's unit tests (scripts/test-native.sh).
# Pages: NESTREL_WEB_DIR if set, else the editor's page from the WebAssembly build (build/wasm/page),
# else the WebAssembly probe page (build/wasm/tests/probe).
# As root the web engine's sandbox cannot start: the driver sets QTWEBENGINE_DISABLE_SANDBOX=1
# (the same as passing --no-sandbox) for every process it starts.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ -n "${NESTREL_WEB_DIR:-}" ]; then
  web=$NESTREL_WEB_DIR
  page=${NESTREL_MAIN_PAGE:-index.html}
elif [ -f build/wasm/page/index.html ]; then
  web=$root/build/wasm/page
  page=index.html
else
  web=$root/build/wasm/tests/probe
  page=probe.html
fi
[ -f "$web/$page" ] || { echo "no built pages at $web/$page: run the WebAssembly build first" >&2; exit 1; }

echo "desktop shell on $web/$page"
scripts/release-build.sh "$web" "$page"
python3 shell/tests/app/drive.py build/release/shell/nestrel
python3 shell/tests/app/triggers.py build/release/shell/nestrel
