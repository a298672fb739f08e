#!/usr/bin/env bash
# The cost of searching PDF files beyond the converter's own work: in one run,
# searches N copies of the PDF fixtures with scovadoc-cli and converts the same
# files with pdftotext -layout alone, both P at a time (xargs -P for the
# converter), and prints both times and their ratio. Goal: ratio <= 1.05.
#
# Usage: bench/pdf_vs_converter.sh [N=200] [P=2] [CLI=build/cli/scovadoc-cli] [ROUNDS=5]
# Each round times both, taking turns at going first; the best time of each is
# compared.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-200}
jobs=${2:-2}
cli=${3:-$root/build/cli/scovadoc-cli}
rounds=${4:-5}
phrase=zafferano

command -v pdftotext >/dev/null || { echo "pdftotext is missing (poppler-utils)" >&2; exit 2; }
[ -x "$cli" ] || { echo "no command-line tool at $cli" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pdf-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
tree=$work/tree
texts=$work/texts

# The corpus: the fixtures that convert cleanly, in turn, 20 to a folder. The
# first three hold the phrase.
fixtures=$root/tests/fixtures/pdf
sources=(text-features.pdf spreadsheet.pdf presentation.pdf "Relazione finale città.pdf" blank-page.pdf)
expected=0
: > "$work/pairs"
for ((i = 0; i < count; i++)); do
  source=${sources[i % ${#sources[@]}]}
  folder=$tree/d$((i / 20))
  mkdir -p "$folder"
  cp "$fixtures/$source" "$folder/$i $source"
  [ $((i % ${#sources[@]})) -lt 3 ] && expected=$((expected + 1))
  # The converter's own run: one "pdftotext -layout PDF TEXT" per file.
  printf '%s\0%s\0' "$folder/$i $source" "$texts/$i.txt" >> "$work/pairs"
done

now() { date +%s%N; }

fresh_texts() {
  rm -rf "$texts"
  mkdir "$texts"
}

run_converter() {
  xargs -0 -P "$jobs" -n 2 pdftotext -layout < "$work/pairs"
}

run_tool() {
  local status=0
  "$cli" --format paths -e .pdf -j "$jobs" "$phrase" "$tree" > "$work/found" 2> "$work/errors" || status=$?
  local found
  found=$(wc -l < "$work/found")
  if [ "$status" -ne 0 ] || [ "$found" -ne "$expected" ]; then
    echo "scovadoc-cli: exit status $status, $found documents found, $expected expected" >&2
    head -5 "$work/errors" >&2
    exit 1
  fi
}

time_converter() {
  fresh_texts
  local start
  start=$(now)
  run_converter
  t=$(($(now) - start))
  if [ -z "$best_converter" ] || [ "$t" -lt "$best_converter" ]; then best_converter=$t; fi
}

time_tool() {
  local start
  start=$(now)
  run_tool
  t=$(($(now) - start))
  if [ -z "$best_tool" ] || [ "$t" -lt "$best_tool" ]; then best_tool=$t; fi
}

# One untimed pass of each fills the page cache.
fresh_texts
run_converter
run_tool

# The two take turns going first, so a change in the machine's load hits both.
best_converter=
best_tool=
for ((r = 0; r < rounds; r++)); do
  if [ $((r % 2)) -eq 0 ]; then
    time_converter
    time_tool
  else
    time_tool
    time_converter
  fi
done

awk -v n="$count" -v p="$jobs" -v r="$rounds" -v c="$best_converter" -v t="$best_tool" 'BEGIN {
  printf "PDF files: %d, %d at a time, best of %d rounds\n", n, p, r
  printf "pdftotext -layout (xargs -P %d): %.3f s\n", p, c / 1e9
  printf "scovadoc-cli -e .pdf -j %d:      %.3f s\n", p, t / 1e9
  printf "ratio: %.3f (goal <= 1.05)\n", t / c
}'
