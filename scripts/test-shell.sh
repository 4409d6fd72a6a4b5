#!/usr/bin/env bash
# Builds the desktop shell against the built pages, runs the tests of its rules (natively, with
# ASan and UBSan), then drives the real program under Xvfb with openbox: drive.py for start-up,
# commands and tray mode, triggers.py for the keys and the tray that ask for a capture.
# Pages: NESTREL_WEB_DIR if set, else the editor's page from the WebAssembly build (build/wasm/page),
# else the WebAssembly probe page (build/wasm/tests/probe).
# As root the web engine's sandbox cannot start: the driver sets QTWEBENGINE_DISABLE_SANDBOX=1
# (the same as passing --no-sandbox) for every process it starts.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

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

echo "shell rules (ASan + UBSan)"
cmake -S shell -B build/shell-rules -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNESTREL_SHELL_APP=OFF \
  -DNESTREL_SANITIZE=ON >/dev/null
cmake --build build/shell-rules -j "$jobs"
build/shell-rules/nestrel_shell_tests

echo "desktop shell on $web/$page"
cmake -S shell -B build/shell -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNESTREL_SHELL_TESTS=OFF \
  -DNESTREL_WEB_DIR="$web" -DNESTREL_MAIN_PAGE="$page" >/dev/null
cmake --build build/shell -j "$jobs"
python3 shell/tests/app/drive.py build/shell/nestrel
python3 shell/tests/app/triggers.py build/shell/nestrel
