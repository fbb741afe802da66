#!/usr/bin/env bash
# Fuzzes the edge-list parser for a bounded time: fuzz/run.sh [SECONDS] [libFuzzer flags...]
# (default 60 s). Builds the target in build-fuzz with clang when needed, works on a
# scratch copy of fuzz/corpus so the tree is left as it was (ECC_FUZZ_WORK names a
# directory to keep the grown corpus in instead), keeps any crashing input in
# build-fuzz/fuzz/artifacts/, and exits non-zero when the fuzzer finds one.
set -euo pipefail

seconds=${1:-60}
shift || true
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-fuzz

if [[ ! -f $build/CMakeCache.txt ]]; then
  CXX=clang++ cmake -S "$root" -B "$build" -DECC_FUZZ=ON -DECC_BUILD_TESTS=OFF -DECC_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target parse_fuzzer -j"$(nproc)"

if [[ -n ${ECC_FUZZ_WORK:-} ]]; then
  work=$ECC_FUZZ_WORK
  mkdir -p "$work/corpus"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir "$work/corpus"
fi
cp "$root"/fuzz/corpus/* "$work/corpus/"
artifacts=$build/fuzz/artifacts
mkdir -p "$artifacts"

cd "$work"
"$build/fuzz/parse_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 -dict="$root/fuzz/edge_list.dict" -artifact_prefix="$artifacts/" "$@" "$work/corpus"
