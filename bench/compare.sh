#!/usr/bin/env bash
# bench/compare.sh [--reps R] [--core C] OLD_BENCH NEW_BENCH [FILE ...]
#
# One-thread compute seconds of two builds side by side: OLD_BENCH and NEW_BENCH are
# ecc_bench executables (build one of an old revision with, say,
#   git archive REV | tar -x -C /tmp/old && cmake -S /tmp/old -B /tmp/old/build
#   -DCMAKE_BUILD_TYPE=Release -DECC_BUILD_TESTS=OFF && cmake --build /tmp/old/build -j 4
# and take /tmp/old/build/bench/ecc_bench). Without FILEs: the 50,000-vertex path and
# the 100 x 100 grid (generated with NEW_BENCH's ecc_generate), minnesota.txt and
# USA-road-d.BAY-lcc.txt from ../shared/data. The two builds take turns on one core
# (--core, default 13: the same core for both, since cores of a shared machine differ
# in load), R times each (default 3); the table gives each one's median processor
# seconds (compute_s), old / new, and whether the eccentricities agree (ecc_hash).
set -uo pipefail

reps=3
core=13
while (($#)); do
    case $1 in
        --reps) reps=$2; shift 2 ;;
        --core) core=$2; shift 2 ;;
        -h | --help) sed -n '2,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        *) break ;;
    esac
done
if (($# < 2)); then
    echo "compare.sh: OLD_BENCH and NEW_BENCH are needed (try --help)" >&2
    exit 2
fi
old=$1 new=$2
shift 2
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ecc-compare.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

files=("$@")
if ((${#files[@]} == 0)); then
    generator=$(dirname "$new")/ecc_generate
    "$generator" path 50000 1 "$scratch/path.txt" >/dev/null || exit 2
    "$generator" grid 10000 1 "$scratch/grid100.txt" rows=100 cols=100 cut=0 >/dev/null || exit 2
    files=("$scratch/path.txt" "$scratch/grid100.txt")
    for f in minnesota.txt USA-road-d.BAY-lcc.txt; do
        [[ -f $root/../shared/data/$f ]] && files+=("$root/../shared/data/$f")
    done
fi

field() { tr ' ' '\n' <<<"$2" | sed -n "s/^$1=//p"; }
median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "## One thread, old against new: median compute seconds of $reps (load $(cut -d' ' -f1 /proc/loadavg))"
echo
echo "| graph | old s | new s | old / new | same eccentricities |"
echo "|---|--:|--:|--:|---|"
for f in "${files[@]}"; do
    old_times="" new_times="" same=yes
    for ((r = 0; r < reps; ++r)); do
        taskset -c "$core" "$old" "$f" >"$scratch/old.out"
        taskset -c "$core" "$new" "$f" >"$scratch/new.out"
        a=$(<"$scratch/old.out") b=$(<"$scratch/new.out")
        old_times+="$(field compute_s "$a") " new_times+="$(field compute_s "$b") "
        [[ $(field ecc_hash "$a") == "$(field ecc_hash "$b")" ]] || same=NO
    done
    o=$(median "$old_times") n=$(median "$new_times")
    echo "| $(basename "$f") | $o | $n | $(awk -v o="$o" -v n="$n" 'BEGIN { printf "%.2f", o / n }') | $same |"
done
