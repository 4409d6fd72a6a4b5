#!/usr/bin/env bash
# The capture path's benchmarks: PNG codecs (ISA-L's igzip among them), then nestrel beside
# Flameshot and ksnip on Xvfb.
# Installs the two peers from Debian (the tests never need them). Prints figures; never fails on
# them. Needs the editor's page built (build/wasm/page).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
missing=()
for p in flameshot ksnip; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
cmake -S shell -B build/shell-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DNESTREL_SHELL_APP=OFF \
  -DNESTREL_SHELL_TESTS=OFF -DNESTREL_SHELL_BENCH=ON >/dev/null
cmake --build build/shell-bench
build/shell-bench/png_codecs 3
# The clipboard's encoders again, in wall time, on the desktop and on a screen of interface text.
python3 bench/capture/interface_text.py build/shell-bench/interface_text.png
build/shell-bench/png_codecs --clipboard 7 build/shell-bench/interface_text.png
cmake -S shell -B build/shell-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DNESTREL_SHELL_TESTS=OFF \
  -DNESTREL_WEB_DIR="$root/build/wasm/page" -DNESTREL_MAIN_PAGE=index.html >/dev/null
cmake --build build/shell-release
python3 bench/capture/peers.py build/shell-release/nestrel build/shell-bench/png_codecs
