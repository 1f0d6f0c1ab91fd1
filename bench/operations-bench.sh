#!/usr/bin/env bash
# The image operations against memcpy and against ImageMagick's convert doing
# the same operation on the same pixels, from one run:
#   bench/operations-bench.sh build
# convert's own time is its run with the operation less its run reading the
# same file without one, so reading the file does not count against it.
set -euo pipefail
build=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ppm="$work/page.ppm"
ours=$("$top/tools/wine-env" --build "$build" run --timeout 300 "$build/bench/velmora_operations_bench.exe" "Z:${ppm//\//\\}")
echo "$ours"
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
declare -A magick=([rotate90]="-rotate 90" [gray]="-colorspace Gray" [blackwhite]="-monochrome"
                   [invert]="-negate" [flip]="-flip")
memcpy=$(awk '$1 == "memcpy" { print $2 }' <<<"$ours")
printf '%-12s %10s %12s %12s\n' operation seconds "x memcpy" "x convert"
for op in rotate90 gray blackwhite invert flip; do
  mine=$(awk -v k="$op" '$1 == k { print $2 }' <<<"$ours")
  # shellcheck disable=SC2086
  theirs=$(best convert "$ppm" ${magick[$op]} null:)
  awk -v op="$op" -v m="$mine" -v c="$memcpy" -v t="$theirs" -v base="$copy" 'BEGIN {
    own = t - base; if (own < 0.001) own = 0.001
    printf "%-12s %10.4f %12.2f %12.3f\n", op, m, m / c, m / own }'
done
