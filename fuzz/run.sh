#!/usr/bin/env bash
# Builds the notation parser's fuzzer with clang and runs it for the given number of seconds on
# a copy of the seed corpus. Exits non-zero when it finds a crash, a hang or a leak; the
# reproducing input is kept under build/fuzz/artifacts.
set -euo pipefail
seconds=${1:?usage: fuzz/run.sh SECONDS}
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNESTREL_FUZZ=ON -DNESTREL_TESTS=OFF >/dev/null
cmake --build "$build" --target parse_fuzzer -j "$(nproc)"

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$root"/fuzz/corpus/parse/* "$corpus"/
mkdir -p "$build/artifacts"
"$build/fuzz/parse_fuzzer" "$corpus" -dict="$root/fuzz/parse.dict" -max_total_time="$seconds" \
  -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/"
