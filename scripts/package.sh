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
# NESTREL_SHELL_BUILD names a build of the desktop programs to package as it is (the test run's,
# which its tests just drove), instead of building them all again.
shell_build=build/package
if [ -n "${NESTREL_SHELL_BUILD:-}" ] && [ -f "$NESTREL_SHELL_BUILD/CMakeCache.txt" ]; then
  shell_build=$NESTREL_SHELL_BUILD
  cmake "$shell_build" -DNESTREL_CLI="$root/build/package/nestrel-cli" >/dev/null
else
  cmake -S shell -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DNESTREL_SHELL_TESTS=OFF \
    -DNESTREL_WEB_DIR="$root/build/wasm/page" -DNESTREL_CLI="$root/build/package/nestrel-cli" \
    >/dev/null
fi
shell_build=$(cd "$shell_build" && pwd)
cmake --build "$shell_build" -j "$jobs" >&2
rm -f "$shell_build"/nestrel_*.deb
(cd "$shell_build" && cpack -G DEB >&2)
ls "$shell_build"/nestrel_*.deb
