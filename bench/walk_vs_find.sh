#!/usr/bin/env bash
# The directory walk beside find, in one run, on a generated tree of 100,000
# small text files in 5,000 folders:
#   find      `find TREE -type f | wc -l`
#   walk      scovadoc-cli with a mask that no file matches: only the walk runs
#   full      scovadoc-cli -e .txt: every file is a candidate that does not
#             match, so walk + dispatch + search of 100,000 documents
#   rg        `rg -F -l` over the same files, for reference beside "full"
# Prints the medians, the ratios to find (goal for the walk: at most 1.5) and
# the peak memory of the full run (/usr/bin/time -v).
#
# Usage: bench/walk_vs_find.sh [ROUNDS=5]
#   BUILD=folder of a Release build (default build-bench), JOBS (default nproc)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
build=${BUILD:-$root/build-bench}
cli=$build/cli/scovadoc-cli
jobs=${JOBS:-$(nproc)}
measure=(python3 "$root/bench/measure.py")
phrase="rendiconto finale del progetto girasole"

[ -x "$cli" ] || { echo "build $build first (Release)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (package time)" >&2; exit 2; }
command -v rg >/dev/null || { echo "rg is missing (package ripgrep)" >&2; exit 2; }
tree=$(python3 "$root/bench/corpus/walk_tree.py")

work=$(mktemp -d "${TMPDIR:-/tmp}/walk-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
log=$work/times

commands=(find walk full rg)
run() {
  case $1 in
    find) "${measure[@]}" run --log "$log" --label find --stdout "$work/find.out" -- \
            bash -c 'find "$1" -type f | wc -l' find "$tree" ;;
    walk) "${measure[@]}" run --log "$log" --label walk --stderr "$work/walk.err" -- \
            "$cli" -m zzz_no_match -j "$jobs" "$phrase" "$tree" ;;
    full) "${measure[@]}" run --log "$log" --label full --stderr "$work/full.err" -- \
            "$cli" -e .txt -j "$jobs" "$phrase" "$tree" ;;
    # The tree lies under the repository's ignored cache: --no-ignore.
    rg) "${measure[@]}" run --log "$log" --label "rg -F -l" -- \
          rg --no-ignore -F -l -j "$jobs" "$phrase" "$tree" ;;
  esac
}

# An untimed pass of each warms the caches.
for c in "${commands[@]}"; do run "$c"; done
: > "$log"
for ((r = 0; r < rounds; r++)); do
  for ((i = 0; i < ${#commands[@]}; i++)); do
    run "${commands[(i + r) % ${#commands[@]}]}"
  done
done

# Peak memory, measured by /usr/bin/time as a user would.
# The tool's own exit status (1: nothing found) is not a failure here.
peak() {
  { /usr/bin/time -v "$@" 2>&1 >/dev/null || true; } | awk -F': ' '/Maximum resident set size/ { print $2 }'
}
peak_walk=$(peak "$cli" -m zzz_no_match -j "$jobs" "$phrase" "$tree")
peak_full=$(peak "$cli" -e .txt -j "$jobs" "$phrase" "$tree")

echo "tree: $tree"
echo "files: $(cat "$work/find.out"); $rounds rounds; -j $jobs; $(nproc) cores; medians"
echo "candidates of the full run: $(sed -n 's/.* su \([0-9.]*\) .*/\1/p' "$work/full.err")"
"${measure[@]}" table --log "$log" --ratio walk/find --ratio full/find --ratio "full/rg -F -l"
echo "(goal: walk / find at most 1.50)"
echo "peak memory (/usr/bin/time -v, maximum resident set size): walk only $((peak_walk / 1024)) MB," \
  "full run $((peak_full / 1024)) MB"
