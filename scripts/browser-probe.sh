#!/usr/bin/env bash
# Loads the WebAssembly probe page in headless Chromium from a loopback server and checks its
# answer: a C++ exception caught inside WebAssembly, under the pages' content security policy.
set -euo pipefail
dir=$1
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$dir" >/dev/null 2>&1 &
server=$!
profile=$(mktemp -d)
trap 'kill $server 2>/dev/null; rm -rf "$profile"' EXIT
for _ in $(seq 50); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1',$port))" 2>/dev/null && break
  sleep 0.1
done
dom=$(timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$profile" --virtual-time-budget=10000 \
  --dump-dom "http://127.0.0.1:$port/probe.html" 2>/dev/null)
answer=$(grep -o '<p id="out">[^<]*' <<<"$dom" | sed 's/<p id="out">//')
expected='caught: not a finite number: NaN; fmt(0.03125) = 0.0313'
if [ "$answer" != "$expected" ]; then
  echo "browser probe answered: '$answer', expected: '$expected'" >&2
  exit 1
fi
echo "browser probe: $answer"
