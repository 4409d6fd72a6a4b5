#!/usr/bin/env bash
# Builds the Debian package of nestrel: the editor's pages for WebAssembly, the command-line tool
# and the desktop program in release builds, then CPack. Prints the package's path.
#   scripts/package.sh            # into build/package
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
export NODE_PATH=/usr/share/nodejs  # Emscripten's JS optimizer needs Debian's acorn

scripts/install-deps.sh >&2

emcmake cmake -S . -B build/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/wasm -j "$jobs" --target nestrel_page >&2
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DNESTREL_TESTS=OFF >/dev/null
cmake --build build/release -j "$jobs" --target nestrel-cli >&2
mkdir -p build/package
strip -o build/package/nestrel-cli build/release/tools/cli/nestrel-cli
cmake -S shell -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DNESTREL_SHELL_TESTS=OFF \
  -DNESTREL_WEB_DIR="$root/build/wasm/page" -DNESTREL_CLI="$root/build/package/nestrel-cli" \
  >/dev/null
cmake --build build/package -j "$jobs" >&2
(cd build/package && cpack -G DEB >&2)
ls "$root"/build/package/nestrel_*.deb
