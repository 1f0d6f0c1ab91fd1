#!/usr/bin/env bash
# The image operations at every depth they take against memcpy of the same
# page (goal: at most 3 times on every kernel path from avx2 up), on a Letter
# and an A4 page, one table for each kernel path this processor has, and on
# the colour pages against ImageMagick's convert doing the same operation on
# the same pixels, from one run:
#   bench/operations-bench.sh [BUILD_DIR] [--bits 1,4] [--path avx2]
# convert's own time is its run with the operation less its run reading the
# same file without one, so reading the file does not count against it.
# Exits non-zero when an operation misses its goal on a path from avx2 up.
set -euo pipefail
build=build
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build=$1; shift; fi
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
goal=3
ours=$("$top/tools/wine-env" --build "$build" run --timeout 1200 "$build/bench/velmora_operations_bench.exe" "Z:${work//\//\\}" "$@" | tr -d '\r')
best() { # command...: the best of three wall-clock runs, in seconds
  local best=999 t0 t1 t
  for _ in 1 2 3; do
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    t=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", (b - a) / 1e9 }')
    best=$(awk -v a="$best" -v b="$t" 'BEGIN { print (b < a) ? b : a }')
  done
  echo "$best"
}
declare -A magick=([rotate90]="-rotate 90" [rotate180]="-rotate 180" [rotate270]="-rotate 270"
                   [gray]="-colorspace Gray" [blackwhite]="-monochrome" [invert]="-negate" [flip]="-flip" [mirror]="-flop")
# convert's figures once for each colour page, whatever the path.
declare -A theirs
if command -v convert >/dev/null; then
  for page in letter a4; do
    ppm="$work/$page.ppm"
    [ -f "$ppm" ] || continue
    base=$(best convert "$ppm" null:)
    for op in "${!magick[@]}"; do
      grep -q " $page $op 24 " <<<"$ours" || continue
      # shellcheck disable=SC2086
      t=$(best convert "$ppm" ${magick[$op]} null:)
      theirs[$page/$op]=$(awk -v t="$t" -v b="$base" 'BEGIN { own = t - b; if (own < 0.001) own = 0.001; print own }')
    done
  done
fi
status=0
table=
while read -r path page op bits mine memcpy; do
  [ "$path" = dialog ] && continue
  if [ "$table" != "$path $page" ]; then
    table="$path $page"
    printf '\n%s page, kernel path %s (goal %sx memcpy from avx2 up)\n' "$page" "$path" "$goal"
    printf '%-20s %4s %10s %10s %9s %10s\n' operation bits seconds memcpy "x memcpy" "x convert"
  fi
  them=-
  [ "$bits" = 24 ] && them=${theirs[$page/$op]:--}
  checked=0
  case $path in avx2|avx512) checked=1 ;; esac
  awk -v op="$op" -v bits="$bits" -v m="$mine" -v c="$memcpy" -v t="$them" -v goal="$goal" -v checked="$checked" 'BEGIN {
    against = (t != "-") ? sprintf("%.3f", m / t) : "-"
    ratio = m / c
    verdict = !checked ? "" : ratio <= goal ? "ok" : "OVER"
    printf "%-20s %4d %10.6f %10.6f %9.2f %10s  %s\n", op, bits, m, c, ratio, against, verdict
    exit (checked && ratio > goal) ? 1 : 0 }' || status=1
done <<<"$ours"
# The step dialog apart from its work: its window once (a one-step page),
# then what each further step message with its label costs.
echo
awk '$1 == "dialog" { over = $3 - $5 - $9; printf "%s dialog %.4f s, its work alone %.4f s, the dialog on a one-step page %.4f s: %.1f us a step over the work (%d steps)\n",
  $2, $3, $5, $9, over * 1e6 / ($7 - 3), $7
  # What that is made of: the same dialog with steps that do no work (the
  # step message and the loop, from 10 times the steps against once), and
  # what one Wine server call between the work alone steps costs it.
  printf "  a step that does no work %.1f us; one server call between the steps of the work alone %.1f us a step\n",
    $11 * 1e6, $13 * 1e6
  # The floor under every step: one message posted and taken off the
  # queue, with no window and no work.
  printf "  a message posted and taken, with no window and no work: %.1f us\n", $15 * 1e6 }' <<<"$ours"
exit "$status"
