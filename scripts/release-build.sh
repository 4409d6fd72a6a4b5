#!/usr/bin/env bash
# Builds the release configuration in build/release: the library once, and on it nestrel-cli and
# the desktop programs (nestrel, nestrel-editor with the editor's pages compiled in). The test
# command drives these programs, the package holds them, and scripts/run.sh runs them.
#   scripts/release-build.sh [folder of built pages [main page]]
# The pages default to the WebAssembly build's (build/wasm/page), which must be built first.
set -euo pipefail
cd "$(dirname "$0")/.."
web=$(realpath "${1:-build/wasm/page}")
page=${2:-index.html}
[ -f "$web/$page" ] || { echo "no built pages at $web/$page: run the WebAssembly build first" >&2; exit 1; }
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DNESTREL_TESTS=OFF \
  -DNESTREL_SHELL=ON -DNESTREL_SHELL_TESTS=OFF -DNESTREL_WEB_DIR="$web" \
  -DNESTREL_MAIN_PAGE="$page" -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
# What the package holds, and nothing else of the library's (the editor's layer is the pages').
# Packaging installs these without building the rest (CMAKE_SKIP_INSTALL_ALL_DEPENDENCY).
cmake --build build/release -j "$(nproc)" --target nestrel-cli nestrel nestrel_editor_program
