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

# As many fuzzers at a time as there are processors, so that each still has one of its own for its
# whole time; each reports when its wave is done.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/artifacts"
fuzz_one() {
  local target=$1 dict=$root/fuzz/parse.dict
  mkdir -p "$scratch/$target/corpus"
  cp "$root/fuzz/corpus/$target"/* "$scratch/$target/corpus"/
  [ -e "$root/fuzz/$target.dict" ] && dict=$root/fuzz/$target.dict
  "$build/fuzz/${target}_fuzzer" "$scratch/$target/corpus" -dict="$dict" \
    -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" >"$scratch/$target/log" 2>&1
}
failed=0
wave=$(nproc)
for ((first = 0; first < ${#targets[@]}; first += wave)); do
  names=("${targets[@]:first:wave}")
  pids=()
  for target in "${names[@]}"; do
    echo "fuzzing $target for $seconds s"
    fuzz_one "$target" &
    pids+=($!)
  done
  for i in "${!names[@]}"; do
    status=0
    wait "${pids[$i]}" || status=$?
    echo "--- ${names[$i]}"
    grep -v -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)|^[[:space:]]+NEW_FUNC' "$scratch/${names[$i]}/log" || true
    if [ "$status" -ne 0 ]; then
      echo "the ${names[$i]} fuzzer failed (status $status)" >&2
      failed=1
    fi
  done
done
exit "$failed"
