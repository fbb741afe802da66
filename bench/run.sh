#!/usr/bin/env bash
# bench/run.sh [--quick]
#
# Builds the benchmarks (Release, in build-bench), generates the benchmark graphs from
# fixed seeds into a scratch directory outside the repository, runs ecc in both
# refinement modes and igraph on each, and prints markdown on stdout: the machine and
# revision, the main table, any disagreement found, a loading comparison (library loader
# against an fscanf transcription) and the isolated-ids check (hub+chords with and
# without 100,000 ids that no pair joins). Progress goes to stderr.
#
# --quick uses small graphs (seconds in all); the full run takes about an hour, mostly
# the plain mode and igraph. Each program run is limited to BENCH_TIMEOUT seconds
# (default 900, quick 120); a run that hits it shows "timeout" in its cells.
# Environment: BENCH_TIMEOUT, BENCH_SEED (default 1), BENCH_SCRATCH (directory to use,
# kept afterwards), BENCH_KEEP=1 (keep the generated scratch directory).
# Exit status: 0; 1 when any check failed (modes or igraph disagree, wrong path
# radius); 2 when the build or a generator failed.
set -uo pipefail
shopt -s extglob

quick=0
for arg in "$@"; do
    case $arg in
        --quick) quick=1 ;;
        -h | --help)
            sed -n '2,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//'
            exit 0
            ;;
        *)
            echo "run.sh: unknown argument '$arg' (try --help)" >&2
            exit 2
            ;;
    esac
done

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-bench
bin=$build/bench
seed=${BENCH_SEED:-1}
if ((quick)); then limit=${BENCH_TIMEOUT:-120}; else limit=${BENCH_TIMEOUT:-900}; fi

if [[ -n ${BENCH_SCRATCH:-} ]]; then
    scratch=$BENCH_SCRATCH
    mkdir -p "$scratch"
else
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/ecc-bench.XXXXXX")
    [[ ${BENCH_KEEP:-0} == 1 ]] || trap 'rm -rf "$scratch"' EXIT
fi
errors=$scratch/errors.log
: >"$errors"
failed=0
notes=()

say() { echo "run.sh: $*" >&2; }

# ---- build -------------------------------------------------------------------------
say "building in $build"
if ! cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DECC_BUILD_TESTS=OFF >"$scratch/configure.log" 2>&1; then
    tail -n 20 "$scratch/configure.log" >&2
    exit 2
fi
targets=(ecc_generate ecc_bench fscanf_load)
have_igraph=1
if grep -q 'igraph not found' "$scratch/configure.log"; then have_igraph=0; else targets+=(igraph_ecc); fi
if ! cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >"$scratch/build.log" 2>&1; then
    grep -E 'error|Error' "$scratch/build.log" | head -n 20 >&2
    exit 2
fi

# ---- helpers -----------------------------------------------------------------------
# field KEY LINE: the value of KEY=VALUE in LINE, empty when absent.
field() {
    awk -v key="$1" '{ for (i = 1; i <= NF; ++i) if (index($i, key "=") == 1) { print substr($i, length(key) + 2); exit } }' <<<"$2"
}

is_number() { [[ $1 =~ ^[0-9]+([.][0-9]*)?([eE][-+]?[0-9]+)?$ ]]; }

seconds() {  # fewer decimals as the value grows
    is_number "$1" || { echo "$1"; return; }
    awk -v s="$1" 'BEGIN { if (s < 1) printf "%.3f", s; else if (s < 100) printf "%.2f", s; else printf "%.1f", s }'
}

mib() { is_number "$1" && awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }' || echo "$1"; }

# ratio A B: A / B; when A timed out, a lower bound from the limit.
ratio() {
    local a=$1 b=$2
    if is_number "$b" && awk -v b="$b" 'BEGIN { exit !(b > 0) }'; then
        if is_number "$a"; then awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }'; return; fi
        if [[ $a == timeout ]]; then awk -v a="$limit" -v b="$b" 'BEGIN { printf "> %.0f", a / b }'; return; fi
    fi
    echo "-"
}

# capture NAME CMD...: runs CMD under the limit; stores its line, "timeout" or "error".
declare -A result
capture() {
    local name=$1
    shift
    local out rc=0
    out=$(timeout "$limit" "$@" 2>>"$errors") || rc=$?
    if ((rc == 124)); then
        result[$name]=timeout
    elif ((rc != 0)) || [[ -z $out ]]; then
        result[$name]=error
        notes+=("$name: exit status $rc (stderr in the errors log)")
        failed=1
    else
        result[$name]=$out
    fi
}

# get NAME KEY: the field of a stored run, or the run's state when it has no line.
get() {
    local line=${result[$1]:-missing}
    case $line in timeout | error | missing) echo "$line" ;; *) field "$2" "$line" ;; esac
}

declare -A label vertices_of
# generate NAME FAMILY N [KEY=VALUE ...]
generate() {
    local name=$1 family=$2 n=$3
    shift 3
    local file=$scratch/$name.txt message
    if ! message=$("$bin/ecc_generate" "$family" "$n" "$seed" "$file" "$@" 2>&1); then
        echo "$message" >&2
        exit 2
    fi
    say "$message"
    label[$name]=$(field family "$message")
    vertices_of[$name]=$(field n "$message")
}

# check_agreement NAME: modes against each other and igraph against ecc.
check_agreement() {
    local name=$1 key b p
    if [[ ${result[$name.batched]} != @(timeout|error) && ${result[$name.plain]} != @(timeout|error) ]]; then
        for key in r d iterations iterations_per_group ecc_hash; do
            b=$(get "$name.batched" $key)
            p=$(get "$name.plain" $key)
            [[ $b == "$p" ]] || { notes+=("${label[$name]}: batched and plain disagree on $key ($b vs $p)"); failed=1; }
        done
    fi
    for mode in batched plain; do
        local unsettled
        unsettled=$(get "$name.$mode" unsettled)
        if is_number "$unsettled" && ((unsettled != 0)); then
            notes+=("${label[$name]}: $unsettled vertices unsettled in mode $mode")
            failed=1
        fi
        local v
        v=$(get "$name.$mode" vertices)
        if is_number "$v" && [[ $v != "${vertices_of[$name]}" ]]; then
            notes+=("${label[$name]}: loaded $v vertices, the generator wrote ${vertices_of[$name]}")
            failed=1
        fi
    done
    if [[ -n ${result[$name.igraph]:-} && ${result[$name.igraph]} != @(timeout|error) ]]; then
        local ref=$name.batched
        [[ ${result[$ref]} == @(timeout|error) ]] && ref=$name.plain
        if [[ ${result[$ref]} != @(timeout|error) ]]; then
            for key in r d ecc_hash; do
                b=$(get "$ref" $key)
                p=$(get "$name.igraph" $key)
                [[ $b == "$p" ]] || { notes+=("${label[$name]}: ecc and igraph disagree on $key ($b vs $p)"); failed=1; }
            done
        fi
    fi
}

# ---- header ------------------------------------------------------------------------
cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
memory=$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
revision=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
if [[ $revision != unknown ]] && ! git -C "$root" --no-optional-locks diff --quiet HEAD -- 2>/dev/null; then
    revision="$revision (with uncommitted changes)"
fi
compiler=$(awk '/^CMAKE_CXX_COMPILER:/ { split($0, a, "="); print a[2] }' "$build/CMakeCache.txt")
echo "# ecc benchmarks ($( ((quick)) && echo quick || echo full ))"
echo
echo "- machine: $(nproc) processors, ${cpu:-unknown CPU}, $memory"
echo "- revision: $revision"
echo "- compiler: $("$compiler" --version | head -n 1), Release"
echo "- date: $(date -u '+%Y-%m-%d %H:%M UTC'), seed $seed, limit ${limit}s per run"
echo "- seconds are processor time; ecc uses create_landmark(min(10, n)) + compute_ecc()"
echo

# ---- graphs ------------------------------------------------------------------------
if ((quick)); then
    generate ba ba 2000 m=5
    generate ws ws 2000 k=10 p=0.1
    generate grid grid 1600 rows=40 cols=40 cut=0.1
    generate geo geo 2000 degree=8
    generate tree tree 2000
    generate path path 3001
    generate union union 2000
    generate hub hub 4500
    generate hub_isolated hub 4500 isolated=500
    generate load ba 100000 m=5
    path_n=3001
else
    generate ba ba 100000 m=5
    generate ws ws 100000 k=10 p=0.1
    generate grid grid 90000 rows=300 cols=300 cut=0.1
    generate geo geo 100000 degree=8
    generate tree tree 100000
    generate path path 30001
    generate union union 100000
    generate hub hub 900000
    generate hub_isolated hub 900000 isolated=100000
    generate load ba 1000000 m=5
    path_n=30001
fi

# ---- main table --------------------------------------------------------------------
echo "| family | vertices | edges | r | d | load s | compute s batched | compute s plain | plain/batched | igraph s | igraph/batched | searches | searches/vertex | member searches | searches plain | peak RSS MiB batched | peak RSS MiB plain |"
echo "|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|"
for name in ba ws grid geo tree path union hub; do
    file=$scratch/$name.txt
    for mode in batched plain; do
        say "${label[$name]}: ecc $mode"
        capture "$name.$mode" "$bin/ecc_bench" "$file" --mode $mode
    done
    if ((have_igraph)); then
        say "${label[$name]}: igraph"
        capture "$name.igraph" "$bin/igraph_ecc" "$file"
    fi
    check_agreement "$name"

    ref=$name.batched
    [[ ${result[$ref]} == @(timeout|error) ]] && ref=$name.plain
    cb=$(get "$name.batched" compute_s)
    cp=$(get "$name.plain" compute_s)
    ci=$(get "$name.igraph" compute_s)
    ((have_igraph)) || ci="not built"
    spv=$(get "$name.batched" searches_per_vertex)
    is_number "$spv" && spv=$(awk -v s="$spv" 'BEGIN { printf "%.3f", s }')
    printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' \
        "${label[$name]}" "$(get "$ref" vertices)" "$(get "$ref" edges)" "$(get "$ref" r)" "$(get "$ref" d)" \
        "$(seconds "$(get "$ref" load_s)")" "$(seconds "$cb")" "$(seconds "$cp")" "$(ratio "$cp" "$cb")" \
        "$(seconds "$ci")" "$(ratio "$ci" "$cb")" "$(get "$name.batched" searches)" "$spv" \
        "$(get "$name.batched" member_searches)" "$(get "$name.plain" searches)" "$(mib "$(get "$name.batched" peak_rss_kb)")" \
        "$(mib "$(get "$name.plain" peak_rss_kb)")"
done

expected_r=$(((path_n - 1 + 1) / 2))
expected_d=$((path_n - 1))
for mode in batched plain; do
    r=$(get "path.$mode" r)
    d=$(get "path.$mode" d)
    if is_number "$r" && [[ $r != "$expected_r" || $d != "$expected_d" ]]; then
        notes+=("path: mode $mode gives r=$r d=$d, expected r=$expected_r d=$expected_d")
        failed=1
    fi
done

echo
main_notes=${#notes[@]}
if ((main_notes == 0)); then
    echo "All runs agree: batched and plain give the same r, d, iterations per group and eccentricities;"
    echo "igraph gives the same eccentricities wherever it finished; path r and d as expected."
else
    echo "Checks that failed:"
    for note in "${notes[@]}"; do echo "- $note"; done
fi
echo

# ---- loading -----------------------------------------------------------------------
# Best of three, as one load lasts about a second and the machine may be shared.
best_of_three() {  # NAME CMD...
    local name=$1 best="" try
    shift
    for try in 1 2 3; do
        capture "$name.try" "$@"
        local line=${result[$name.try]}
        [[ $line == @(timeout|error) ]] && { result[$name]=$line; return; }
        if [[ -z $best ]] || awk -v a="$(field load_s "$line")" -v b="$(field load_s "$best")" 'BEGIN { exit !(a < b) }'; then
            best=$line
        fi
    done
    result[$name]=$best
}
say "${label[load]}: loading, best of three"
best_of_three load.ecc "$bin/ecc_bench" "$scratch/load.txt" --load-only
best_of_three load.fscanf "$bin/fscanf_load" "$scratch/load.txt"
file_mib=$(awk -v b="$(stat -c %s "$scratch/load.txt")" 'BEGIN { printf "%.1f", b / 1048576 }')
echo "Loading ${label[load]}, ${vertices_of[load]} vertices, $file_mib MiB file (best of three):"
echo
echo "| loader | vertices | edges | load s | peak RSS MiB |"
echo "|---|--:|--:|--:|--:|"
for name in ecc fscanf; do
    case $name in
        ecc) what="ecc: read_edge_list + Graph::from_edges" ;;
        fscanf) what="fscanf pairs + sorted vector<vector<int>>" ;;
    esac
    printf '| %s | %s | %s | %s | %s |\n' "$what" "$(get load.$name vertices)" "$(get load.$name edges)" \
        "$(seconds "$(get load.$name load_s)")" "$(mib "$(get load.$name peak_rss_kb)")"
done
printf '| fscanf / ecc | | | %s | %s |\n' "$(ratio "$(get load.fscanf load_s)" "$(get load.ecc load_s)")" \
    "$(ratio "$(get load.fscanf peak_rss_kb)" "$(get load.ecc peak_rss_kb)")"
echo

# ---- isolated ids ------------------------------------------------------------------
for mode in batched plain; do
    say "${label[hub_isolated]}: ecc $mode"
    capture "hub_isolated.$mode" "$bin/ecc_bench" "$scratch/hub_isolated.txt" --mode $mode
done
check_agreement hub_isolated
echo "Isolated ids: the same hub+chords graph without and with ids that no pair joins:"
echo
echo "| graph | vertices | edges | compute s batched | compute s plain | searches | peak RSS MiB batched |"
echo "|---|--:|--:|--:|--:|--:|--:|"
for name in hub hub_isolated; do
    printf '| %s | %s | %s | %s | %s | %s | %s |\n' "${label[$name]}" "$(get $name.batched vertices)" \
        "$(get $name.batched edges)" "$(seconds "$(get $name.batched compute_s)")" \
        "$(seconds "$(get $name.plain compute_s)")" "$(get $name.batched searches)" \
        "$(mib "$(get $name.batched peak_rss_kb)")"
done
printf '| with / without | | | %s | %s | | |\n' \
    "$(ratio "$(get hub_isolated.batched compute_s)" "$(get hub.batched compute_s)")" \
    "$(ratio "$(get hub_isolated.plain compute_s)" "$(get hub.plain compute_s)")"

if ((${#notes[@]} > main_notes)); then
    echo
    echo "Checks that failed after the main table:"
    for note in "${notes[@]:main_notes}"; do echo "- $note"; done
fi
if [[ -s $errors ]]; then
    say "stderr of the runs:"
    cat "$errors" >&2
fi
exit $failed
