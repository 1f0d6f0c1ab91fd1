#!/usr/bin/env bash
# The image operations at every depth they take against memcpy of the same
# page (goal: at most 3 times), and on the colour page against ImageMagick's
# convert doing the same operation on the same pixels, from one run:
#   bench/operations-bench.sh build
# convert's own time is its run with the operation less its run reading the
# same file without one, so reading the file does not count against it.
# Exits non-zero when an operation misses its goal.
set -euo pipefail
build=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ppm="$work/page.ppm"
goal=3
ours=$("$top/tools/wine-env" --build "$build" run --timeout 600 "$build/bench/velmora_operations_bench.exe" "Z:${ppm//\//\\}" | tr -d '\r')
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
copy=$(best convert "$ppm" null:)
declare -A magick=([rotate90]="-rotate 90" [rotate180]="-rotate 180" [rotate270]="-rotate 270"
                   [gray]="-colorspace Gray" [blackwhite]="-monochrome" [invert]="-negate" [flip]="-flip" [mirror]="-flop")
status=0
printf '%-20s %4s %10s %10s %9s %10s\n' operation bits seconds memcpy "x memcpy" "x convert"
while read -r op bits mine memcpy; do
  [ "$op" = dialog ] && continue
  theirs=-
  if [ "$bits" = 24 ] && [ -n "${magick[$op]:-}" ]; then
    # shellcheck disable=SC2086
    theirs=$(best convert "$ppm" ${magick[$op]} null:)
  fi
  awk -v op="$op" -v bits="$bits" -v m="$mine" -v c="$memcpy" -v t="$theirs" -v base="$copy" -v goal="$goal" 'BEGIN {
    against = "-"
    if (t != "-") { own = t - base; if (own < 0.001) own = 0.001; against = sprintf("%.3f", m / own) }
    ratio = m / c
    printf "%-20s %4d %10.6f %10.6f %9.2f %10s  %s\n", op, bits, m, c, ratio, against, ratio <= goal ? "ok" : "OVER"
    exit ratio <= goal ? 0 : 1 }' || status=1
done < <(grep -v '^dialog' <<<"$ours")
# The step dialog apart from its work: its window once (a one-step page),
# then what each further step message with its label costs.
awk '$1 == "dialog" { over = $3 - $5 - $9; printf "%s dialog %.4f s, its work alone %.4f s, the dialog on a one-step page %.4f s: %.1f us a step over the work (%d steps)\n",
  $2, $3, $5, $9, over * 1e6 / ($7 - 3), $7 }' <<<"$ours"
exit "$status"
