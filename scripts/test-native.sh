#!/usr/bin/env bash
# The native half of the test command: the library's and the desktop shell's unit tests built with
# ASan and UBSan in one build (the benchmarks compiled beside them), the command-line tool's tests,
# a real icon theme imported and drawn, and the fuzzers' build. Each part says when it began.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
began=$SECONDS
part() { printf '\n--> %s (at %d s)\n' "$*" $((SECONDS - began)); }

part "native build and tests (ASan + UBSan), the shell's rules with them, the benchmarks built"
# The benchmarks are only compiled here, so that they keep building; their figures come from a
# release build made for them (see the README), so no optimised copy of the whole library is built.
# The shell's rules link this build's library rather than compiling the document code again.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNESTREL_SANITIZE=ON \
  -DNESTREL_BENCH=ON -DNESTREL_SHELL=ON -DNESTREL_SHELL_APP=OFF >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"

part "command-line tool"
tests/cli/cli_test.sh build/test/tools/cli/nestrel-cli
part "importing a real icon theme"
tests/corpus/import_icons.sh build/test/tools/cli/nestrel-cli
part "SVG import looks like what it imported: icon sets drawn before and after in Chromium"
[ -d node_modules/simple-icons ] || npm ci --no-audit --no-fund
node tests/corpus/visual_roundtrip.mjs build/test/tools/cli/nestrel-cli

if [ -x fuzz/run.sh ]; then
  part "the fuzzers' build"
  NESTREL_FUZZ_BUILD_ONLY=1 fuzz/run.sh 0
fi
part "done"
