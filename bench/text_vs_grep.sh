#!/usr/bin/env bash
# Plain-text search throughput beside grep and ripgrep, in one run: on a
# generated 100 MB Italian text file with no match, the engine's benchmark
# (text_search_bench), scovadoc-cli on the file's folder, `grep -F -c` and
# `rg -F -c` search a case-sensitive phrase and the same tools with -i a
# case-insensitive one. Prints the median MB/s of each (wall and CPU time) and
# the throughput of the engine against ripgrep's (goal: at least 0.5).
#
# Usage: bench/text_vs_grep.sh [ROUNDS=7]
#   BUILD=folder of a Release build (default build-bench)
# The file is generated once under bench/.cache/text/ and reused.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-7}
build=${BUILD:-$root/build-bench}
bench=$build/bench/text_search_bench
cli=$build/cli/scovadoc-cli
measure=(python3 "$root/bench/measure.py")
sensitive="Relazione tecnica sullo zafferano"
insensitive="relazione TECNICA sullo Zafferano"

for tool in grep rg; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)" >&2; exit 2; }
done
[ -x "$bench" ] && [ -x "$cli" ] || { echo "build $build first (Release, SCOVADOC_BENCH on)" >&2; exit 2; }

folder=$root/bench/.cache/text
file=$folder/italiano-100MB.txt
mkdir -p "$folder"
phrases=(--sensitive_phrase="$sensitive" --insensitive_phrase="$insensitive")
# The benchmark writes the file when it is missing; this pass only lists.
"$bench" --text_file="$file" "${phrases[@]}" --benchmark_list_tests=true >/dev/null
bytes=$(stat -c %s "$file")

work=$(mktemp -d "${TMPDIR:-/tmp}/text-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
log=$work/times

# grep in the UTF-8 locale a user of Italian text has.
export LC_ALL=C.UTF-8

# Each command of one round; the order turns by one each round.
commands=(engine grep rg grep_i rg_i cli cli_i)
run() {
  case $1 in
    engine)
      "$bench" --text_file="$file" "${phrases[@]}" --benchmark_min_time=0.3 \
        --benchmark_format=json --benchmark_out="$work/engine.json" >/dev/null 2>&1
      "${measure[@]}" gbench --log "$log" --prefix "engine " "$work/engine.json" ;;
    grep) "${measure[@]}" run --log "$log" --label "grep -F -c" -- grep -F -c "$sensitive" "$file" ;;
    rg) "${measure[@]}" run --log "$log" --label "rg -F -c" -- rg -F -c "$sensitive" "$file" ;;
    grep_i) "${measure[@]}" run --log "$log" --label "grep -F -i -c" -- grep -F -i -c "$insensitive" "$file" ;;
    rg_i) "${measure[@]}" run --log "$log" --label "rg -F -i -c" -- rg -F -i -c "$insensitive" "$file" ;;
    cli) "${measure[@]}" run --log "$log" --label "scovadoc-cli -c" -- "$cli" -e .txt -j 1 -c "$sensitive" "$folder" ;;
    cli_i) "${measure[@]}" run --log "$log" --label "scovadoc-cli" -- "$cli" -e .txt -j 1 "$insensitive" "$folder" ;;
  esac
}

# An untimed pass puts the file in the page cache.
cat "$file" >/dev/null
for ((r = 0; r < rounds; r++)); do
  for ((i = 0; i < ${#commands[@]}; i++)); do
    run "${commands[(i + r) % ${#commands[@]}]}"
  done
done

echo "file: $file, $bytes bytes; $rounds rounds; $(nproc) cores; medians"
echo "case-sensitive phrase: \"$sensitive\"; case-insensitive: \"$insensitive\""
"${measure[@]}" table --log "$log" --bytes "$bytes" \
  --ratio "rg -F -c/engine TextCaseSensitive" --ratio "rg -F -i -c/engine TextCaseInsensitive" \
  --ratio "rg -F -c/scovadoc-cli -c" --ratio "rg -F -i -c/scovadoc-cli"
echo "(rg time / engine time = engine throughput / rg throughput; goal: at least 0.50)"
