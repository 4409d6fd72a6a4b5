#!/usr/bin/env bash
# Builds the editor's page for WebAssembly (build/wasm) and serves it on 127.0.0.1, printing the
# address. Usage: scripts/serve-page.sh [port]   (a free port when none is given)
# NESTREL_SKIP_BUILD=1 serves what is already built.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${NESTREL_WASM_BUILD:-build/wasm}
port=${1:-${NESTREL_PORT:-}}

if [ -z "${NESTREL_SKIP_BUILD:-}" ]; then
  export NODE_PATH=/usr/share/nodejs  # Emscripten's JS optimizer needs Debian's acorn
  emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target nestrel_page -j "$(nproc)"
fi

page="$build/page"
[ -f "$page/index.html" ] || { echo "no page in $page: build it first" >&2; exit 1; }
if [ -z "$port" ]; then
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
fi
echo "nestrel is at http://127.0.0.1:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$page"
