#!/usr/bin/env bash
# Installs what is missing, builds nestrel and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DNESTREL_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
exec build/release/tools/demo/nestrel-demo "$@"
