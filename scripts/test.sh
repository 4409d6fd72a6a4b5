#!/usr/bin/env bash
# Installs what is missing, builds everything (native with sanitizers, WebAssembly, release with
# benchmarks, the fuzzer) and runs every test. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
export NODE_PATH=/usr/share/nodejs  # Emscripten's JS optimizer needs Debian's acorn

step() { printf '\n==> %s\n' "$*"; }

step "packages"
scripts/install-deps.sh

step "formatting"
mapfile -t sources < <(git ls-files '*.h' '*.cpp' | grep -v '^src/generated/.*_table\.' || true)
clang-format --dry-run --Werror "${sources[@]}"

step "generated tables"
for generator in tools/gen_*.py; do
  [ -e "$generator" ] || continue
  python3 "$generator" --check
done

step "native build and tests (ASan + UBSan)"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNESTREL_SANITIZE=ON >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"

step "WebAssembly build and tests under node"
emcmake cmake -S . -B build/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/wasm -j "$jobs"
ctest --test-dir build/wasm --output-on-failure

step "WebAssembly in Chromium (exceptions, embind without eval, content security policy)"
scripts/browser-probe.sh build/wasm/tests/probe

step "release build and benchmarks (built, not timed)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DNESTREL_BENCH=ON \
  -DNESTREL_TESTS=OFF >/dev/null
cmake --build build/release -j "$jobs"

if [ -x fuzz/run.sh ]; then
  step "fuzzing the notation parser briefly"
  fuzz/run.sh "${NESTREL_FUZZ_SECONDS:-30}"
fi

printf '\nall tests passed\n'
