#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each for the given number of seconds on a copy of its
# seed corpus: fuzz/run.sh SECONDS [parse|read|import]... (all when none is named). Exits non-zero
# when one finds a crash, a hang or a leak; the reproducing input is kept under build/fuzz/artifacts.
set -euo pipefail
seconds=${1:?usage: fuzz/run.sh SECONDS [parse|read|import]...}
shift
if [ $# -eq 0 ]; then targets=(parse read import); else targets=("$@"); fi
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNESTREL_FUZZ=ON -DNESTREL_TESTS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]/%/_fuzzer}" -j "$(nproc)"
[ -z "${NESTREL_FUZZ_BUILD_ONLY:-}" ] || exit 0

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
mkdir -p "$build/artifacts"
for target in "${targets[@]}"; do
  rm -rf "${corpus:?}"/*
  cp "$root/fuzz/corpus/$target"/* "$corpus"/
  echo "fuzzing $target for $seconds s"
  dict=$root/fuzz/parse.dict
  [ -e "$root/fuzz/$target.dict" ] && dict=$root/fuzz/$target.dict
  "$build/fuzz/${target}_fuzzer" "$corpus" -dict="$dict" \
    -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" 2>&1 |
    grep -v -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)|^[[:space:]]+NEW_FUNC'
done
