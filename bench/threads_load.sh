#!/usr/bin/env bash
# bench/threads_load.sh [--reps R] [--cores N] [BIN]
#
# Whether more threads ever cost wall-clock on short runs, on a quiet machine and on one
# whose other jobs keep half the cores busy. Runs ecc_bench (BIN, default
# build-bench/bench/ecc_bench, built if missing) on facebook_combined.txt and
# p2p-Gnutella08.txt (../shared/data, when there) and a generated 20,000-vertex
# Barabasi-Albert graph, with --threads 1, 2, 4 and 8, each R times (default 5),
# thread counts interleaved, and prints the median compute wall-clock seconds as a
# markdown table, three times: quiet; with nproc / 2 busy loops; and on N cores
# (--cores, default 4) with N / 2 busy loops pinned to half of them, ecc pinned to all N
# (the case of a small machine, or a job confined to a few cores, that is half taken).
# The busy loops are this script's own children and end with it.
set -uo pipefail

reps=5
cores=4
bin=""
while (($#)); do
    case $1 in
        --reps) reps=$2; shift 2 ;;
        --cores) cores=$2; shift 2 ;;
        -h | --help) sed -n '2,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        *) bin=$1; shift ;;
    esac
done

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-bench
if [[ -z $bin ]]; then
    bin=$build/bench/ecc_bench
    if [[ ! -x $bin || ! -x $build/bench/ecc_generate ]]; then
        cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DECC_BUILD_TESTS=OFF >/dev/null &&
            cmake --build "$build" -j 4 --target ecc_bench ecc_generate >/dev/null || exit 2
    fi
fi
generator=$(dirname "$bin")/ecc_generate
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ecc-threads.XXXXXX")
busy=()
cleanup() {
    ((${#busy[@]})) && kill "${busy[@]}" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

"$generator" ba 20000 1 "$scratch/ba20k.txt" m=5 >/dev/null || exit 2
files=()
shared=$root/../shared/data
for f in facebook_combined.txt p2p-Gnutella08.txt; do [[ -f $shared/$f ]] && files+=("$shared/$f"); done
files+=("$scratch/ba20k.txt")

start_busy() {  # start_busy COUNT [CORE...]: busy loops, pinned one a core when cores are given
    local count=$1 i
    shift
    for ((i = 0; i < count; ++i)); do
        if (($#)); then
            taskset -c "${@:i % $# + 1:1}" sh -c 'while :; do :; done' &
        else
            sh -c 'while :; do :; done' &
        fi
        busy+=($!)
    done
    sleep 0.5
}
stop_busy() {
    ((${#busy[@]})) && kill "${busy[@]}" 2>/dev/null
    wait "${busy[@]}" 2>/dev/null
    busy=()
}

table() {  # table TITLE [taskset -c LIST]
    local title=$1
    shift
    echo "### $title (load $(cut -d' ' -f1 /proc/loadavg))"
    echo
    echo "| graph | 1 thread s | 2 threads s | 4 threads s | 8 threads s | worst / 1 thread |"
    echo "|---|--:|--:|--:|--:|--:|"
    local f t r
    for f in "${files[@]}"; do
        declare -A runs=()
        for ((r = 0; r < reps; ++r)); do
            for t in 1 2 4 8; do
                runs[$t]+="$("$@" "$bin" "$f" --threads $t | tr ' ' '\n' | sed -n 's/^compute_wall_s=//p') "
            done
        done
        local row="| $(basename "$f")" medians=()
        for t in 1 2 4 8; do
            medians+=("$(tr ' ' '\n' <<<"${runs[$t]}" | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')")
            row+=" | $(printf '%.4f' "${medians[-1]}")"
        done
        row+=" | $(printf '%s\n' "${medians[@]:1}" | sort -g | tail -n 1 | awk -v one="${medians[0]}" '{ printf "%.2f", $1 / one }') |"
        echo "$row"
        unset runs
    done
    echo
}

echo "## More threads on short runs: compute wall-clock, median of $reps"
echo
echo "- $(nproc) processors; $bin"
echo
table "quiet"
start_busy $(($(nproc) / 2))
table "$(($(nproc) / 2)) of $(nproc) processors kept busy"
stop_busy
half=$((cores / 2))
start_busy "$half" $(seq 0 $((half - 1)))
table "on processors 0-$((cores - 1)), $half of them kept busy" taskset -c "0-$((cores - 1))"
stop_busy
