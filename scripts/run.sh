#!/usr/bin/env bash
# Installs what is missing, builds nestrel and runs it: the desktop program when there is a
# display, otherwise the editor's page served on 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export NODE_PATH=/usr/share/nodejs  # Emscripten's JS optimizer needs Debian's acorn
jobs=$(nproc)
emcmake cmake -S . -B build/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/wasm --target nestrel_page -j "$jobs"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "no display: serving the editor's page instead of starting the desktop program"
  NESTREL_SKIP_BUILD=1 exec scripts/serve-page.sh "$@"
fi

scripts/release-build.sh
# The web engine's sandbox cannot start as root.
[ "$(id -u)" != 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
exec build/release/shell/nestrel "$@"
