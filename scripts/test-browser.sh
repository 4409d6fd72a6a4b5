#!/usr/bin/env bash
# Runs the page's browser tests: serves the built page (build/wasm/page, or the folder given) on a
# free 127.0.0.1 port and drives Debian's Chromium through playwright-core with node's own test
# runner. Screenshots land in build/browser. Exits non-zero when a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
page=${1:-${NESTREL_PAGE_DIR:-build/wasm/page}}
[ -f "$page/index.html" ] || { echo "no page in $page: build the WebAssembly page first" >&2; exit 1; }
[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$page" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1',$port))" 2>/dev/null && break
  sleep 0.1
done

mkdir -p build/browser
NESTREL_PAGE_URL="http://127.0.0.1:$port/" NESTREL_ARTIFACTS="$PWD/build/browser" \
  node --test --test-concurrency=1 tests/browser/*.test.mjs
