#!/usr/bin/env bash
# bench/run.sh [--quick] [--threads-only] [--ranks]
#
# Builds the benchmarks (Release, in build-bench), generates the benchmark graphs from
# fixed seeds into a scratch directory outside the repository, adds the graphs of
# ../shared/data when they are there, runs ecc with each method (auto, groups, bounds)
# on each, times a plain search from every vertex on a sample, weighs the groups'
# batched path against their plain one over the same iterations, and prints markdown on
# stdout: the machine and revision, the main table, any disagreement found, the library
# asked for r and d alone and with the center and the periphery against every vertex, a loading
# comparison (library loader against an fscanf transcription) and the isolated-ids
# check (hub+chords with and without 100,000 ids that no pair joins), and, when igraph is
# installed (igraph_ecc built), ecc against igraph on the files of ../shared/data in the
# main table (igraph_eccentricity: a search from every vertex; the same eccentricities
# are checked; where a plain search from every vertex would take over a tenth of the
# limit, igraph runs on 1,000 evenly spaced vertices and its time is scaled to all).
# Progress goes to stderr.
#
# --quick uses small graphs (seconds in all); the full run takes about two hours, most of
# it the groups and the bounds where each is weak and the 1,000,000-vertex small worlds.
# --threads-only runs only the threads table: every method on 1 and BENCH_THREADS threads
# on the graphs it lists (about an hour and a half in full). Each program run is limited
# to BENCH_TIMEOUT seconds (default 900, quick 120); a run that hits it shows "timeout".
# --ranks runs only the ranks table: the program on 1, 2, 4 and 8 threads (--threads)
# against ecc-mpi on as many processes of one thread each (mpirun -n), wall-clock of the
# whole run and processor seconds, on the graphs of the threads table (BENCH_RANKS sets
# the counts; needs MPI, and is left out with a note without it).
# Environment: BENCH_TIMEOUT, BENCH_SEED (default 1), BENCH_THREADS (default 8, for the
# threads table), BENCH_SCRATCH (directory to use,
# kept afterwards), BENCH_KEEP=1 (keep the generated scratch directory), BENCH_GRAPHS
# (names, space-separated: only these rows of the main and the threads tables, and the
# loading and isolated-ids sections only when "load" and "hub_isolated" (with "hub")
# are named; the names are ba ws grid grid1000 lattice geo tree path union hub facebook
# gnutella minnesota dblp bay ba1m ws1m). Naming "python" (never implied) adds the Python
# module's section, bench/python_bench.py (about ten minutes; BENCH_PYTHON names the
# interpreter, /usr/bin/python3 by default). Naming "weighted" (never implied) adds the
# weighted Bay Area: the engine against a plain Dijkstra and igraph from 1,000 sources,
# scaled, side by side, and the engine on BENCH_THREADS threads (about three minutes).
# Exit status: 0; 1 when any check failed (methods disagree, a vertex unsettled, wrong
# path radius); 2 when the build or a generator failed.
set -uo pipefail
shopt -s extglob

quick=0
threads_only=0
ranks_only=0
for arg in "$@"; do
    case $arg in
        --quick) quick=1 ;;
        --threads-only) threads_only=1 ;;
        --ranks) ranks_only=1 threads_only=1 ;;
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
targets=(ecc_generate ecc_bench ecc_prefix fscanf_load)
# Read whole before it is searched: grep -q leaving early would fail the pipe (pipefail).
target_list=$(cmake --build "$build" --target help 2>/dev/null)
# igraph_ecc exists only where pkg-config found igraph.
grep -q igraph_ecc <<<"$target_list" && targets+=(igraph_ecc)
# ecc-mpi is a target only where CMake found MPI.
if ((ranks_only)); then
    targets+=(ecc)
    grep -q 'ecc-mpi' <<<"$target_list" && targets+=(ecc-mpi)
fi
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

declare -A label vertices_of file_of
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
    file_of[$name]=$file
    label[$name]=$(field family "$message")
    vertices_of[$name]=$(field n "$message")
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
echo "- seconds are processor time, one thread; ecc uses create_landmark(min(10, n)) + compute_ecc()"
echo "- load: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) at the start"
echo

# ---- graphs ------------------------------------------------------------------------
shared=$root/../shared/data
# add_shared NAME FILE LABEL: a graph of the shared collection, when it is there.
add_shared() {
    if [[ -f $shared/$2 ]]; then
        file_of[$1]=$shared/$2
        label[$1]=$3
        graphs+=("$1")
    else
        say "no $shared/$2: its row is left out"
    fi
}
graphs=()
if ((quick)); then
    generate ba ba 2000 m=5
    generate ws ws 2000 k=10 p=0.1
    generate grid grid 1600 rows=40 cols=40 cut=0.1
    thread_graphs=(ba ws grid)
    if ((!threads_only)); then
        generate lattice grid 400 rows=20 cols=20 cut=0
        generate geo geo 2000 degree=8
        generate tree tree 2000
        generate path path 3001
        generate union union 2000
        generate hub hub 4500
        generate hub_isolated hub 4500 isolated=500
        generate load ba 100000 m=5
        graphs=(ba ws grid lattice geo tree path union hub)
        add_shared facebook facebook_combined.txt "facebook_combined.txt"
        add_shared minnesota minnesota.txt "minnesota.txt"
    fi
    path_n=3001
    prefix_s=1
else
    generate ba ba 100000 m=5
    generate ws ws 100000 k=10 p=0.1
    generate grid grid 90000 rows=300 cols=300 cut=0.1
    generate grid1000 grid 1000000 rows=1000 cols=1000 cut=0.1
    generate ba1m ba 1000000 m=5
    generate ws1m ws 1000000 k=10 p=0.1
    thread_graphs=(ba ws grid dblp bay grid1000 ba1m ws1m)
    if ((!threads_only)); then
        generate lattice grid 10000 rows=100 cols=100 cut=0
        generate geo geo 100000 degree=8
        generate tree tree 100000
        generate path path 50000
        generate union union 100000
        generate hub hub 900000
        generate hub_isolated hub 900000 isolated=100000
        graphs=(ba ws grid grid1000 lattice geo tree path union hub)
        add_shared facebook facebook_combined.txt "facebook_combined.txt"
        add_shared gnutella p2p-Gnutella08.txt "p2p-Gnutella08.txt"
        add_shared minnesota minnesota.txt "minnesota.txt"
    fi
    add_shared dblp dblp-2010-lcc.txt "dblp-2010-lcc.txt"
    add_shared bay USA-road-d.BAY-lcc.txt "USA-road-d.BAY-lcc.txt"
    ((threads_only)) && graphs=()
    path_n=50000
    prefix_s=10
fi
# named NAME: whether BENCH_GRAPHS, when set, names NAME.
named() { [[ -z ${BENCH_GRAPHS:-} || " $BENCH_GRAPHS " == *" $1 "* ]]; }
if [[ -n ${BENCH_GRAPHS:-} ]]; then
    kept=()
    for name in "${graphs[@]}"; do named "$name" && kept+=("$name"); done
    graphs=("${kept[@]}")
    kept=()
    for name in "${thread_graphs[@]}"; do named "$name" && kept+=("$name"); done
    thread_graphs=("${kept[@]}")
fi
if ((ranks_only)); then
    rank_graphs=("${thread_graphs[@]}")
    thread_graphs=()
fi
# The loading comparison reads the 1,000,000-vertex preferential-attachment graph.
((quick)) || file_of[load]=$scratch/ba1m.txt
((quick)) || label[load]=${label[ba1m]}
((quick)) || vertices_of[load]=${vertices_of[ba1m]}

# check_methods NAME: every method gives the same eccentricities, all settled.
check_methods() {
    local name=$1 method reference="" hash unsettled
    for method in auto groups bounds; do
        [[ ${result[$name.$method]} == @(timeout|error|skipped) ]] && continue
        unsettled=$(get "$name.$method" unsettled)
        if is_number "$unsettled" && ((unsettled != 0)); then
            notes+=("${label[$name]}: $unsettled vertices unsettled by --method $method")
            failed=1
        fi
        hash=$(get "$name.$method" ecc_hash)
        if [[ -z $reference ]]; then
            reference=$hash
        elif [[ $hash != "$reference" ]]; then
            notes+=("${label[$name]}: --method $method gives other eccentricities ($hash vs $reference)")
            failed=1
        fi
    done
}

# cell NAME METHOD: "seconds (searches)" of a run, or its state.
cell() {
    local state=${result[$1.$2]:-missing}
    case $state in timeout | error | missing | skipped) echo "$state"; return ;; esac
    echo "$(seconds "$(get "$1.$2" compute_s)") ($(get "$1.$2" searches))"
}

# prefix_ratio NAME: the groups' plain time over their batched time on the same prefix.
prefix_ratio() {
    local r
    r=$(get "$1.prefix" ratio)
    if is_number "$r"; then awk -v r="$r" 'BEGIN { printf "%.2f", r }'; elif [[ $r == missing ]]; then echo "-"; else echo "$r"; fi
}

main_notes=0
if ((!threads_only)); then
# ---- main table --------------------------------------------------------------------
echo "Compute seconds (processor time, one thread) and, in brackets, the searches each method"
echo "made, the landmark phase's included; \"a search from every vertex\" is a plain"
echo "breadth-first search from each vertex, timed on 100 sources and scaled to all;"
echo "\"groups: plain / batched\" is the groups' one-search-at-a-time path against their"
echo "batched path over the same first iterations (${prefix_s} s of the plain path)."
echo
echo "| graph | vertices | edges | r | d | auto s (searches) | groups s (searches) | bounds s (searches) | a search from every vertex s | every vertex / auto | groups / auto | groups: plain / batched | peak RSS MiB auto |"
echo "|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|"
for name in "${graphs[@]}"; do
    file=${file_of[$name]}
    for method in auto groups bounds; do
        # The groups on a 1,000,000-vertex lattice would run for hours.
        if [[ $name == grid1000 && $method == groups ]]; then
            result[$name.$method]=skipped
            continue
        fi
        say "${label[$name]}: ecc --method $method"
        capture "$name.$method" "$bin/ecc_bench" "$file" --method $method
    done
    say "${label[$name]}: a search from every vertex, sampled"
    capture "$name.every" "$bin/ecc_bench" "$file" --plain-sample 100
    if [[ $name != @(grid1000|hub) ]]; then
        say "${label[$name]}: groups plain against batched over ${prefix_s}s"
        capture "$name.prefix" "$bin/ecc_prefix" "$file" "$prefix_s"
    fi
    check_methods "$name"

    ref=$name.auto
    every=$(get "$name.every" plain_all_s)
    printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' \
        "${label[$name]}" "$(get "$ref" vertices)" "$(get "$ref" edges)" "$(get "$ref" r)" "$(get "$ref" d)" \
        "$(cell "$name" auto)" "$(cell "$name" groups)" "$(cell "$name" bounds)" "$(seconds "$every")" \
        "$(ratio "$every" "$(get "$ref" compute_s)")" "$(ratio "$(get "$name.groups" compute_s)" "$(get "$ref" compute_s)")" \
        "$(prefix_ratio "$name")" \
        "$(mib "$(get "$ref" peak_rss_kb)")"
done

expected_r=$((path_n / 2))
expected_d=$((path_n - 1))
for method in auto groups bounds; do
    r=$(get "path.$method" r)
    d=$(get "path.$method" d)
    if is_number "$r" && [[ $r != "$expected_r" || $d != "$expected_d" ]]; then
        notes+=("path: --method $method gives r=$r d=$d, expected r=$expected_r d=$expected_d")
        failed=1
    fi
done

echo
main_notes=${#notes[@]}
if ((main_notes == 0)); then
    echo "All runs agree: every method gives the same eccentricity for every vertex (ecc_hash),"
    echo "with none left unsettled; path r and d as expected."
else
    echo "Checks that failed:"
    for note in "${notes[@]}"; do echo "- $note"; done
fi
echo

# ---- r and d alone -----------------------------------------------------------------
# answer_cell NAME ANSWER: "seconds (searches)" of a library run, or its state.
answer_cell() {
    local state=${result[$1.answer.$2]:-missing}
    case $state in timeout | error | missing) echo "$state"; return ;; esac
    echo "$(seconds "$(get "$1.answer.$2" compute_s)") ($(get "$1.answer.$2" searches))"
}
echo "The library asked for every vertex, for r and d alone (answer extremes) and for r and d"
echo "with the center and the periphery (\"lists\"): compute seconds, one thread, and the"
echo "searches in brackets; the sizes of the center and the periphery."
echo
echo "| graph | r | d | every vertex s (searches) | r and d s (searches) | every vertex / r and d | lists s (searches) | lists / r and d | center | periphery |"
echo "|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|"
for name in "${graphs[@]}"; do
    file=${file_of[$name]}
    for answer in every extremes lists; do
        say "${label[$name]}: the library, answer $answer"
        capture "$name.answer.$answer" "$bin/ecc_bench" "$file" --answer $answer
    done
    # r and d the same whatever was asked, and as the main table's.
    for answer in every extremes lists; do
        [[ ${result[$name.answer.$answer]} == @(timeout|error) ]] && continue
        for key in r d; do
            mine=$(get "$name.answer.$answer" $key)
            theirs=$(get "$name.auto" $key)
            if is_number "$theirs" && [[ $mine != "$theirs" ]]; then
                notes+=("${label[$name]}: answer $answer gives $key=$mine, every vertex $key=$theirs")
                failed=1
            fi
        done
    done
    ext=$name.answer.extremes
    printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' \
        "${label[$name]}" "$(get "$ext" r)" "$(get "$ext" d)" "$(answer_cell "$name" every)" "$(answer_cell "$name" extremes)" \
        "$(ratio "$(get "$name.answer.every" compute_s)" "$(get "$ext" compute_s)")" "$(answer_cell "$name" lists)" \
        "$(ratio "$(get "$name.answer.lists" compute_s)" "$(get "$ext" compute_s)")" \
        "$(get "$name.answer.lists" center)" "$(get "$name.answer.lists" periphery)"
done
echo
fi

# ---- threads -----------------------------------------------------------------------
if ((!ranks_only)); then
threads_wanted=${BENCH_THREADS:-8}
# thread_skipped NAME METHOD: runs that would take hours on one thread.
thread_skipped() {
    case $1.$2 in
        grid1000.groups | ba1m.groups | ba1m.bounds | ws1m.groups | ws1m.bounds) return 0 ;;
    esac
    return 1
}
echo "Every method on 1 and $threads_wanted threads (--threads): wall-clock and processor seconds (the"
echo "processor time summed over the threads), searches and peak memory; the machine has $(nproc)"
echo "processors. \"skipped\": the run would take hours (the groups on the 1,000,000-vertex cut"
echo "grid, the groups and the bounds on the 1,000,000-vertex small worlds)."
echo
echo "| graph | vertices | method | searches, 1 | wall s, 1 | searches, $threads_wanted | wall s, $threads_wanted | processor s, $threads_wanted | wall 1 / wall $threads_wanted | processor $threads_wanted / 1 | peak RSS MiB, 1 | peak RSS MiB, $threads_wanted |"
echo "|---|--:|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|"
for name in "${thread_graphs[@]}"; do
    [[ -n ${file_of[$name]:-} ]] || continue
    for method in auto groups bounds; do
        one=$name.$method
        many=$name.$method.threads
        if thread_skipped "$name" "$method"; then
            result[$one]=skipped
            result[$many]=skipped
        else
            if [[ -z ${result[$one]:-} || ${result[$one]} == skipped ]]; then
                say "${label[$name]}: ecc --method $method on 1 thread"
                capture "$one" "$bin/ecc_bench" "${file_of[$name]}" --method "$method"
            fi
            say "${label[$name]}: ecc --method $method on $threads_wanted threads"
            capture "$many" "$bin/ecc_bench" "${file_of[$name]}" --method "$method" --threads "$threads_wanted"
        fi
        if [[ ${result[$many]} != @(timeout|error|skipped) && ${result[$one]} != @(timeout|error|skipped) &&
            $(get "$many" ecc_hash) != "$(get "$one" ecc_hash)" ]]; then
            notes+=("${label[$name]}: --method $method on $threads_wanted threads gives other eccentricities than on one")
            failed=1
        fi
        state() {  # the run's field, or its state when it did not finish
            case ${result[$1]} in timeout | error | skipped) echo "${result[$1]}" ;; *) "${@:3}" "$(get "$1" "$2")" ;; esac
        }
        count=${vertices_of[$name]:-$(get "$one" vertices)}
        is_number "$count" || count=$(get "$many" vertices)  # the one-thread run did not finish
        printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "${label[$name]}" \
            "$count" "$method" \
            "$(state "$one" searches echo)" "$(state "$one" compute_wall_s seconds)" \
            "$(state "$many" searches echo)" "$(state "$many" compute_wall_s seconds)" \
            "$(state "$many" compute_s seconds)" \
            "$(ratio "$(get "$one" compute_wall_s)" "$(get "$many" compute_wall_s)")" \
            "$(ratio "$(get "$many" compute_s)" "$(get "$one" compute_s)")" \
            "$(state "$one" peak_rss_kb mib)" "$(state "$many" peak_rss_kb mib)"
    done
done
echo

fi

if ((ranks_only)); then
# ---- ranks -------------------------------------------------------------------------
rank_counts=(${BENCH_RANKS:-1 2 4 8})
mpi_flags=(-q --oversubscribe --bind-to none)
((EUID == 0)) && mpi_flags+=(--allow-run-as-root)
# timed NAME CMD...: runs CMD under the limit in the scratch directory, its table in
# NAME.tsv; stores wall=, processor= (load and compute lines) and r= of the run.
timed() {
    local name=$1 out rc=0
    shift
    out=$(cd "$scratch" && /usr/bin/time -f 'wall=%e' -o "$scratch/$name.time" timeout "$limit" "$@" 2>>"$errors") || rc=$?
    if ((rc == 124)); then result[$name]=timeout; return; fi
    if ((rc != 0)); then
        result[$name]=error
        notes+=("$name: exit status $rc (stderr in the errors log)")
        failed=1
        return
    fi
    local load compute rd vertices
    load=$(sed -n 's/^loading graph time = \(.*\) sec$/\1/p' <<<"$out")
    compute=$(sed -n 's/^The time to calculate the ecc is \(.*\) sec$/\1/p' <<<"$out")
    rd=$(grep '^r = ' <<<"$out" | tr -d ' ,')
    vertices=$(sed -n 's/^The number of vertices is \([0-9]*\) .*/\1/p' <<<"$out")
    result[$name]="$(tail -n 1 "$scratch/$name.time") processor=$(awk -v a="$load" -v b="$compute" 'BEGIN { print a + b }') rd=$rd vertices=$vertices"
}
if [[ ! -x $build/ecc-mpi ]] || ! command -v mpirun >/dev/null; then
    echo "No ranks table: ecc-mpi is built only where CMake finds MPI (libopenmpi-dev), and runs under mpirun (openmpi-bin)."
    echo
else
echo "The program on n threads (ecc --threads n) against ecc-mpi on n processes of one thread"
echo "each (mpirun -n n ecc-mpi --threads 1), on one machine of $(nproc) processors: wall-clock"
echo "seconds of the whole run (loading included, and mpirun's start) and processor seconds (the"
echo "loading and computing lines: for ecc-mpi, summed over the processes). Both write every"
echo "vertex's eccentricity, compared vertex by vertex; load $(cut -d' ' -f1-3 /proc/loadavg) at the start."
echo
echo "| graph | vertices | n | wall s, n threads | processor s, n threads | wall s, n processes | processor s, n processes | processes / threads, wall | n processes / 1 thread, wall |"
echo "|---|--:|--:|--:|--:|--:|--:|--:|--:|"
for name in "${rank_graphs[@]}"; do
    file=${file_of[$name]:-}
    [[ -n $file ]] || continue
    for n in "${rank_counts[@]}"; do
        say "${label[$name]}: ecc --threads $n, and ecc-mpi on $n processes"
        timed "$name.t$n" "$build/ecc" --threads "$n" --output "$name.t$n.tsv" --input "$file"
        told=$(wc -c <"$errors")
        timed "$name.r$n" mpirun "${mpi_flags[@]}" -n "$n" "$build/ecc-mpi" --threads 1 --output "$name.r$n.tsv" --input "$file"
        # Processes the machine had no free core for sit the run out, and ecc-mpi says so.
        sat_out=$(tail -c +$((told + 1)) "$errors" | grep -m 1 'processes compute' | sed 's/^ecc-mpi: //; s/ (.*//')
        [[ -z $sat_out ]] || notes+=("${label[$name]}, ecc-mpi on $n processes: $sat_out")
        if [[ -f $scratch/$name.t$n.tsv && -f $scratch/$name.r$n.tsv ]] &&
            ! cmp -s "$scratch/$name.t$n.tsv" "$scratch/$name.r$n.tsv"; then
            notes+=("${label[$name]}: ecc-mpi on $n processes gives other eccentricities than ecc on $n threads")
            failed=1
        fi
        rm -f "$scratch/$name.r$n.tsv"
        ((n == ${rank_counts[0]})) || rm -f "$scratch/$name.t$n.tsv"
        printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "${label[$name]}" \
            "${vertices_of[$name]:-$(get "$name.t$n" vertices)}" "$n" \
            "$(seconds "$(get "$name.t$n" wall)")" "$(seconds "$(get "$name.t$n" processor)")" \
            "$(seconds "$(get "$name.r$n" wall)")" "$(seconds "$(get "$name.r$n" processor)")" \
            "$(ratio "$(get "$name.r$n" wall)" "$(get "$name.t$n" wall)")" \
            "$(ratio "$(get "$name.r$n" wall)" "$(get "$name.t${rank_counts[0]}" wall)")"
    done
    rm -f "$scratch/$name.t${rank_counts[0]}.tsv"
done
echo
fi
fi

if ((!threads_only)) && named load; then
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
best_of_three load.ecc "$bin/ecc_bench" "${file_of[load]}" --load-only
best_of_three load.fscanf "$bin/fscanf_load" "${file_of[load]}"
file_mib=$(awk -v b="$(stat -c %s "${file_of[load]}")" 'BEGIN { printf "%.1f", b / 1048576 }')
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

fi

if ((!threads_only)) && named hub_isolated; then
# ---- isolated ids ------------------------------------------------------------------
for method in auto groups; do
    say "${label[hub_isolated]}: ecc --method $method"
    capture "hub_isolated.$method" "$bin/ecc_bench" "$scratch/hub_isolated.txt" --method $method
done
result[hub_isolated.bounds]=skipped
check_methods hub_isolated
echo "Isolated ids: the same hub+chords graph without and with ids that no pair joins:"
echo
echo "| graph | vertices | edges | auto s (searches) | groups s (searches) | peak RSS MiB auto |"
echo "|---|--:|--:|--:|--:|--:|"
for name in hub hub_isolated; do
    printf '| %s | %s | %s | %s | %s | %s |\n' "${label[$name]}" "$(get $name.auto vertices)" \
        "$(get $name.auto edges)" "$(cell $name auto)" "$(cell $name groups)" "$(mib "$(get $name.auto peak_rss_kb)")"
done
echo
fi

peers=()
for name in "${graphs[@]}"; do [[ ${file_of[$name]} == "$shared"/* ]] && peers+=("$name"); done
if ((!threads_only)) && [[ -x $bin/igraph_ecc ]] && ((${#peers[@]} > 0)); then
# ---- against igraph ----------------------------------------------------------------
echo "ecc against igraph (igraph_eccentricity over every vertex, one search per vertex):"
echo "compute seconds, processor time, one thread, and peak memory; \"same\" when both give"
echo "the same eccentricity for every vertex (ecc_hash); \"sampled\" where igraph ran on"
echo "1,000 evenly spaced vertices, its time scaled to all (a plain search from every vertex"
echo "would take over $((limit / 10)) s)."
echo
echo "| graph | vertices | edges | r | d | ecc s | igraph s | igraph / ecc | peak RSS MiB ecc | peak RSS MiB igraph | same |"
echo "|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|---|"
for name in "${peers[@]}"; do
    ref=$name.auto
    every=$(get "$name.every" plain_all_s)
    if is_number "$every" && awk -v e="$every" -v l="$limit" 'BEGIN { exit !(e < l / 10) }'; then
        say "${label[$name]}: igraph_ecc"
        capture "$name.igraph" "$bin/igraph_ecc" "${file_of[$name]}"
        same="-"
    else
        say "${label[$name]}: igraph_ecc, sampled"
        capture "$name.igraph" "$bin/igraph_ecc" "${file_of[$name]}" --sample 1000
        same="sampled"
    fi
    if [[ $same != sampled && ${result[$name.igraph]} != @(timeout|error) && ${result[$ref]} != @(timeout|error|missing) ]]; then
        if [[ $(get "$name.igraph" ecc_hash) == "$(get "$ref" ecc_hash)" ]]; then
            same=yes
        else
            same=no
            notes+=("${label[$name]}: igraph gives other eccentricities than ecc")
            failed=1
        fi
    fi
    igraph_s=$(get "$name.igraph" compute_s)
    printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "${label[$name]}" \
        "$(get "$ref" vertices)" "$(get "$ref" edges)" "$(get "$ref" r)" "$(get "$ref" d)" \
        "$(seconds "$(get "$ref" compute_s)")" "$(seconds "$igraph_s")" \
        "$(ratio "$igraph_s" "$(get "$ref" compute_s)")" \
        "$(mib "$(get "$ref" peak_rss_kb)")" "$(mib "$(get "$name.igraph" peak_rss_kb)")" "$same"
done
echo
fi

if [[ " ${BENCH_GRAPHS:-} " == *" python "* ]]; then
# ---- the Python module -------------------------------------------------------------
    say "the Python module: bench/python_bench.py"
    if cmake --build "$build" -j "$(nproc)" --target ecc ecc_python >>"$scratch/build.log" 2>&1; then
        quick_flag=()
        ((quick)) && quick_flag=(--quick)
        "${BENCH_PYTHON:-/usr/bin/python3}" "$root/bench/python_bench.py" --build "$build" "${quick_flag[@]}" || failed=1
    else
        notes+=("python: the module was not built (pybind11 and python3-dev needed; see the build log)")
        failed=1
    fi
fi

if [[ " ${BENCH_GRAPHS:-} " == *" weighted "* ]]; then
# ---- the Bay Area by distance ----------------------------------------------------------
# The engine, a plain binary-heap Dijkstra from 1,000 evenly spaced sources and igraph's
# weighted eccentricity on as many, side by side, each pinned to a processor of its own
# where taskset is there; then the engine on BENCH_THREADS threads.
    wfile=$shared/USA-road-d.BAY-w.txt
    wthreads=${BENCH_THREADS:-8}
    wtargets=(weighted_bench)
    grep -q igraph_weighted_ecc <<<"$target_list" && wtargets+=(igraph_weighted_ecc)
    if [[ ! -f $wfile ]]; then
        notes+=("weighted: $wfile is missing")
    elif ! cmake --build "$build" -j "$(nproc)" --target "${wtargets[@]}" >>"$scratch/build.log" 2>&1; then
        notes+=("weighted: weighted_bench was not built (see the build log)")
        failed=1
    else
        say "weighted: the Bay Area by distance, side by side"
        pin() { if command -v taskset >/dev/null && (($(nproc) > $1)); then taskset -c "$1" "${@:2}"; else "${@:2}"; fi; }
        pin 0 timeout "$limit" "$bin/weighted_bench" "$wfile" --renumber on >"$scratch/w.engine" 2>>"$errors" &
        pin 1 timeout "$limit" "$bin/weighted_bench" "$wfile" --plain-sample 1000 >"$scratch/w.plain" 2>>"$errors" &
        if [[ -x $bin/igraph_weighted_ecc ]]; then
            pin 2 timeout "$limit" "$bin/igraph_weighted_ecc" "$wfile" --sample 1000 >"$scratch/w.igraph" 2>>"$errors" &
        fi
        wait
        say "weighted: the engine on $wthreads threads"
        timeout "$limit" "$bin/weighted_bench" "$wfile" --renumber on --threads "$wthreads" >"$scratch/w.threads" 2>>"$errors"
        for w in engine plain igraph threads; do
            [[ -s $scratch/w.$w ]] && result[w.$w]=$(cat "$scratch/w.$w") || result[w.$w]=missing
        done
        engine_s=$(get w.engine compute_s)
        plain_s=$(get w.plain plain_all_s)
        igraph_s=$(get w.igraph compute_s)
        echo "## Weighted: USA-road-d.BAY-w.txt by distance (load $(cut -d' ' -f1-3 /proc/loadavg))"
        echo
        echo "| engine s | searches | r | d | plain Dijkstra, every vertex s (scaled) | plain / engine | igraph s (scaled) | igraph / engine | $wthreads threads, wall s | 1 thread / $wthreads threads |"
        echo "|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|"
        printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$(seconds "$engine_s")" \
            "$(get w.engine searches)" "$(get w.engine r)" "$(get w.engine d)" "$(seconds "$plain_s")" \
            "$(ratio "$plain_s" "$engine_s")" "$(seconds "$igraph_s")" "$(ratio "$igraph_s" "$engine_s")" \
            "$(seconds "$(get w.threads compute_wall_s)")" "$(ratio "$(get w.engine compute_wall_s)" "$(get w.threads compute_wall_s)")"
        if [[ $(get w.threads ecc_hash) != "$(get w.engine ecc_hash)" ]]; then
            notes+=("weighted: $wthreads threads give other eccentricities than one")
            failed=1
        fi
        echo
    fi
fi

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
