#!/usr/bin/env bash
# scovadoc-cli against the scanning tools people use instead, in one run, on
# the same generated document tree (bench/corpus/generate.py) and queries:
#   scovadoc-cli  --format paths
#   ugrep         -l with document filters: ODF through `unzip -p % content.xml`,
#                 PDF through `pdftotext % -`
#   rg            -l with a preprocessor doing the same (bench/rg-pre.sh)
#   converter     the PDFs through `pdftotext -layout` alone (xargs -P), the
#                 floor of any PDF search
# for a phrase held by a few documents and one held by none, case-insensitive,
# over the whole tree and split by kind (ODF, text, PDF, by extension). Every
# command runs ROUNDS times, interleaved; medians and ratios are printed, with
# the goals. Then it checks that the three tools list the same documents as
# each other and as the generator's record of where it put the phrase, and
# prints every disagreement; and measures the peak memory of scovadoc-cli on
# the tree (/usr/bin/time -v).
#
# Usage: bench/compare.sh [SIZE=medium] [ROUNDS=3]
#        bench/compare.sh --memory [SIZE=large]     peak memory only
#   SIZE: small, medium or large; BUILD=folder of a Release build (default
#   build-bench); JOBS=parallel searches for every tool (default nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
memory_only=0
if [ "${1:-}" = --memory ]; then
  memory_only=1
  shift
  size=${1:-large}
else
  size=${1:-medium}
fi
rounds=${2:-3}
build=${BUILD:-$root/build-bench}
cli=$build/cli/scovadoc-cli
jobs=${JOBS:-$(nproc)}
measure=(python3 "$root/bench/measure.py")
pre=$root/bench/rg-pre.sh

[ -x "$cli" ] || { echo "build $build first (Release)" >&2; exit 2; }
for tool in ugrep rg unzip pdftotext /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)" >&2; exit 2; }
done

tree=$(python3 "$root/bench/corpus/generate.py" "$size")
corpus=$(dirname "$tree")
match=$(sed -n 's/^match: //p' "$corpus/phrases.txt")
missing=$(sed -n 's/^missing: //p' "$corpus/phrases.txt")

work=$(mktemp -d "${TMPDIR:-/tmp}/compare-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/out"
log=$work/times

# Peak memory of scovadoc-cli over the whole tree, as /usr/bin/time -v gives it.
peak_memory() {
  local phrase
  for phrase in match missing; do
    local text=$match
    [ $phrase = missing ] && text=$missing
    local kb
    kb=$({ /usr/bin/time -v "$cli" --format paths -j "$jobs" "$text" "$tree" 2>&1 >/dev/null || true; } |
      awk -F': ' '/Maximum resident set size/ { print $2 }')
    echo "scovadoc-cli peak memory, $size tree, $phrase phrase: $((kb / 1024)) MB (goal: below 100 MB on the large tree)"
  done
}

count_kind() { find "$tree" -type f -name "$1" | wc -l; }
n_odf=$(($(count_kind '*.odt') + $(count_kind '*.ods') + $(count_kind '*.odp')))
n_txt=$(count_kind '*.txt')
n_pdf=$(count_kind '*.pdf')
echo "tree: $tree ($size): $n_odf ODF, $n_txt text, $n_pdf PDF documents, $(du -sh "$tree" | cut -f1)"
echo "phrases: \"$match\" (a few documents), \"$missing\" (none); case-insensitive"
if [ $memory_only = 1 ]; then
  peak_memory
  exit 0
fi
echo "$(nproc) cores, every tool $jobs at a time; $rounds rounds, interleaved; medians"

kinds=(all odf txt)
[ "$n_pdf" -gt 0 ] && kinds+=(pdf)

# What each tool searches for a kind: extensions for scovadoc-cli, the same
# as ugrep's -O and rg's globs.
cli_ext() { case $1 in all) ;; odf) echo "-e .odt,.ods,.odp" ;; txt) echo "-e .txt" ;; pdf) echo "-e .pdf" ;; esac; }
ugrep_ext() { case $1 in all) ;; odf) echo "-O odt,ods,odp" ;; txt) echo "-O txt" ;; pdf) echo "-O pdf" ;; esac; }
rg_glob() { case $1 in all) ;; odf) echo "-g *.odt -g *.ods -g *.odp" ;; txt) echo "-g *.txt" ;; pdf) echo "-g *.pdf" ;; esac; }

# The ODF extensions scovadoc-cli searches: the peers convert the same ones.
odf_list=$("$cli" --list-extensions | grep -v -x -e .pdf -e .txt | tr -d . | paste -s -d, -)

# One command: KIND PHRASE TOOL. The output of its last run is kept for the
# agreement check.
run() {
  local kind=$1 phrase=$2 tool=$3 text
  text=$match
  [ "$phrase" = missing ] && text=$missing
  local label="$kind $phrase $tool" out="$work/out/$kind.$phrase.$tool"
  local -a m=("${measure[@]}" run --log "$log" --label "$label" --stdout "$out" --stderr "$out.err" --)
  # Word splitting of the extension options is wanted: no spaces inside them.
  # shellcheck disable=SC2046
  case $tool in
    scovadoc-cli) "${m[@]}" "$cli" --format paths -j "$jobs" $(cli_ext "$kind") "$text" "$tree" ;;
    # ugrep takes the last --filter only: both conversions go in one.
    ugrep) "${m[@]}" ugrep -r -l -i -F -J "$jobs" $(ugrep_ext "$kind") \
             --filter="$odf_list:unzip -p % content.xml,pdf:pdftotext % -" -- "$text" "$tree" ;;
    # The tree lies under the repository's ignored cache: --no-ignore.
    rg) set -f
        "${m[@]}" rg --no-ignore -l -i -F -j "$jobs" $(rg_glob "$kind") \
          --pre "$pre" --pre-glob "*.{$odf_list,pdf}" -- "$text" "$tree"
        set +f ;;
    converter) "${m[@]}" bash -c 'find "$1" -type f -name "*.pdf" -print0 |
                 xargs -0 -P "$2" -I{} pdftotext -layout {} - > /dev/null' converter "$tree" "$jobs" ;;
  esac
}

commands=()
for kind in "${kinds[@]}"; do
  for phrase in match missing; do
    for tool in scovadoc-cli ugrep rg; do commands+=("$kind $phrase $tool"); done
  done
done
[ "$n_pdf" -gt 0 ] && commands+=("pdf any converter")

# One untimed pass of scovadoc-cli fills the page cache.
"$cli" --format paths -j "$jobs" "$missing" "$tree" >/dev/null 2>&1 || true
for ((r = 0; r < rounds; r++)); do
  echo "round $((r + 1)) of $rounds" >&2
  for ((i = 0; i < ${#commands[@]}; i++)); do
    # shellcheck disable=SC2086
    run ${commands[(i + r * 7) % ${#commands[@]}]}
  done
done

ratios=()
for kind in "${kinds[@]}"; do
  for phrase in match missing; do
    c="$kind $phrase scovadoc-cli"
    case $kind in
      odf) ratios+=("$kind $phrase ugrep/$c>=10" "$kind $phrase rg/$c>=10") ;;
      txt) ratios+=("$kind $phrase ugrep/$c" "$c/$kind $phrase rg<=2") ;;
      pdf) ratios+=("$c/$kind $phrase ugrep<=1" "$c/$kind $phrase rg<=1" "$c/pdf any converter<=1.05") ;;
      *) ratios+=("$kind $phrase ugrep/$c" "$kind $phrase rg/$c") ;;
    esac
  done
done
echo
ratio_args=()
for r in "${ratios[@]}"; do ratio_args+=(--ratio "$r"); done
"${measure[@]}" table --log "$log" "${ratio_args[@]}"

# Agreement: the sorted lists of the last round, and the generator's record.
echo
echo "agreement (documents listed, for each kind and phrase):"
disagreements=0
for kind in "${kinds[@]}"; do
  for phrase in match missing; do
    expected=$work/expected.$kind.$phrase
    if [ $phrase = match ]; then
      case $kind in
        all) cat "$corpus/expected.txt" ;;
        odf) grep -E '\.(odt|ods|odp)$' "$corpus/expected.txt" || true ;;
        *) grep -E "\\.$kind\$" "$corpus/expected.txt" || true ;;
      esac | sed "s|^|$tree/|" | LC_ALL=C sort > "$expected"
    else
      : > "$expected"
    fi
    line="  $kind $phrase: expected $(wc -l < "$expected")"
    for tool in scovadoc-cli ugrep rg; do
      out=$work/out/$kind.$phrase.$tool
      LC_ALL=C sort "$out" > "$out.sorted"
      line+=", $tool $(wc -l < "$out.sorted")"
      if ! cmp -s "$out.sorted" "$expected"; then
        disagreements=$((disagreements + 1))
        line+=" (DIFFERS: $(LC_ALL=C comm -23 "$out.sorted" "$expected" | wc -l) extra,"
        line+=" $(LC_ALL=C comm -13 "$out.sorted" "$expected" | wc -l) missing)"
      fi
      if [ -s "$out.err" ] && [ "$tool" != scovadoc-cli ]; then
        line+=" [$tool wrote $(wc -l < "$out.err") error lines]"
      fi
    done
    echo "$line"
    for tool in scovadoc-cli ugrep rg; do
      out=$work/out/$kind.$phrase.$tool
      LC_ALL=C comm -23 "$out.sorted" "$expected" | head -5 | sed "s|^|    $tool extra: |"
      LC_ALL=C comm -13 "$out.sorted" "$expected" | head -5 | sed "s|^|    $tool missing: |"
      # Failure lines (scovadoc-cli's last line is its summary).
      if [ "$tool" = scovadoc-cli ]; then
        head -n -1 "$out.err" | head -5 | sed "s|^|    $tool: |"
      else
        head -3 "$out.err" | sed "s|^|    $tool: |"
      fi
    done
  done
done
echo "disagreements: $disagreements"
echo
peak_memory
