#!/usr/bin/env bash
# bench/compare_programs.sh OLD NEW FILE [RUNS] [-- ECC_ARGS...]
#
# Two builds of the program side by side on one edge list: OLD and NEW (paths to ecc
# executables) run alternately RUNS times (default 5) on FILE, linked into data/ of a
# scratch directory, each under /usr/bin/time. Prints a markdown table: per build the
# median loading and computing times (the program's own processor-time lines), the
# median wall time and the largest peak resident set, and NEW's ratio to OLD; then the
# load average. ECC_ARGS go before the name (for example -- --threads 4).
set -euo pipefail
if [ $# -lt 3 ]; then sed -n '2,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2; fi
old=$(realpath "$1"); new=$(realpath "$2"); file=$(realpath "$3"); runs=${4:-5}
shift 3; [ $# -gt 0 ] && [ "$1" != "--" ] && shift
[ "${1:-}" = "--" ] && shift
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ecc-compare.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/data"
ln -s "$file" "$scratch/data/$(basename "$file")"
cd "$scratch"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for i in $(seq "$runs"); do
    for which in old new; do
        exe=$old; [ "$which" = new ] && exe=$new
        /usr/bin/time -f "wall %e rss %M" -o time.txt "$exe" "$@" "$(basename "$file")" >out.txt 2>err.txt
        awk '/^loading graph time = / { print $5 }' out.txt >>"$which.load"
        awk '/^The time to calculate the ecc is / { print $8 }' out.txt >>"$which.compute"
        awk '{ print $2 }' time.txt >>"$which.wall"
        awk '{ print $4 }' time.txt >>"$which.rss"
        grep '^r = ' out.txt >>"$which.r"
    done
done
[ "$(sort -u old.r new.r | wc -l)" = 1 ] || echo "**the builds disagree**: $(sort -u old.r new.r | tr '\n' ' ')"
echo "| $(basename "$file") $* ($runs runs) | loading s | computing s | wall s | peak RSS kB |"
echo "|---|---|---|---|---|"
for which in old new; do
    printf '| %s | %s | %s | %s | %s |\n' "$which" "$(median <"$which.load")" "$(median <"$which.compute")" \
        "$(median <"$which.wall")" "$(sort -n "$which.rss" | tail -1)"
done
ratio() { awk -v a="$(median <"old.$1")" -v b="$(median <"new.$1")" 'BEGIN { printf "%.3f", (a > 0 ? b / a : 0) }'; }
rss_ratio=$(awk -v a="$(sort -n old.rss | tail -1)" -v b="$(sort -n new.rss | tail -1)" 'BEGIN { printf "%.3f", b / a }')
printf '| new / old | %s | %s | %s | %s |\n' "$(ratio load)" "$(ratio compute)" "$(ratio wall)" "$rss_ratio"
echo
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
