#!/usr/bin/env bash
# Builds the Debian package of nestrel: the editor's pages for WebAssembly, then the release build
# (the command-line tool and the desktop programs on one library, scripts/release-build.sh) and
# CPack over it. A release build already made (the test command's, whose programs its tests just
# drove) is packaged as it is. Prints the package's path.
#   scripts/package.sh            # into build/release
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export NODE_PATH=/usr/share/nodejs  # Emscripten's JS optimizer needs Debian's acorn

scripts/install-deps.sh >&2

emcmake cmake -S . -B build/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/wasm -j "$jobs" --target nestrel_page >&2
scripts/release-build.sh >&2
rm -f build/release/nestrel_*.deb
(cd build/release && cpack -G DEB >&2)
ls "$PWD"/build/release/nestrel_*.deb
