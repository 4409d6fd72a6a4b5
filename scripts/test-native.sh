#!/usr/bin/env bash
# The native half of the test command: the unit tests built with ASan and UBSan (the benchmarks
# compiled beside them), the command-line tool's tests, a real icon theme imported and drawn,
# the package's release command-line tool and the fuzzers' build. Each part says when it began.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
began=$SECONDS
part() { printf '\n--> %s (at %d s)\n' "$*" $((SECONDS - began)); }

part "native build and tests (ASan + UBSan), the benchmarks built with them"
# The benchmarks are only compiled here, so that they keep building; their figures come from a
# release build made for them (see the README), so no optimised copy of the whole library is built.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNESTREL_SANITIZE=ON \
  -DNESTREL_BENCH=ON >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"

part "command-line tool"
tests/cli/cli_test.sh build/test/tools/cli/nestrel-cli
part "importing a real icon theme"
tests/corpus/import_icons.sh build/test/tools/cli/nestrel-cli
part "SVG import looks like what it imported: icon sets drawn before and after in Chromium"
[ -d node_modules/simple-icons ] || npm ci --no-audit --no-fund
node tests/corpus/visual_roundtrip.mjs build/test/tools/cli/nestrel-cli

part "the package's command-line tool (release)"
# Configured as scripts/package.sh configures it, so that packaging builds nothing again.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DNESTREL_TESTS=OFF >/dev/null
cmake --build build/release -j "$jobs" --target nestrel-cli

if [ -x fuzz/run.sh ]; then
  part "the fuzzers' build"
  NESTREL_FUZZ_BUILD_ONLY=1 fuzz/run.sh 0
fi
part "done"
