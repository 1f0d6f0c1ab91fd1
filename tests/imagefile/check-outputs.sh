#!/usr/bin/env bash
# Reads the files that imagefile_codec_test wrote with independent tools
# (djpeg, ImageMagick's identify and convert, libtiff's tiffinfo) and fails
# loudly on any difference.
#   check-outputs.sh OUTDIR FIXTUREDIR
set -uo pipefail
out=$1
fixtures=$2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect() { # description, expected, actual
  if [ "$2" != "$3" ]; then fail "$1: expected '$2', got '$3'"; else echo "ok: $1"; fi
}
need() { [ -s "$out/$1" ] || fail "$out/$1 is missing or empty"; }

for f in colour.jpg gray.jpg bw.pcx three.tif; do need "$f"; done

# JPEG: baseline frame, size, components, JFIF density in dots per inch.
for spec in "colour.jpg 3 200" "gray.jpg 1 150"; do
  set -- $spec
  verbose=$(djpeg -verbose -verbose "$out/$1" 2>&1 >/dev/null)
  expect "$1 baseline frame" "width=16, height=16, components=$2" \
    "$(grep -o 'Start Of Frame 0xc0: width=[0-9]*, height=[0-9]*, components=[0-9]*' <<<"$verbose" | sed 's/Start Of Frame 0xc0: //')"
  expect "$1 JFIF density" "density $3x$3  1" "$(grep -o "density [0-9]*x[0-9]*  [0-9]" <<<"$verbose")"
  expect "$1 identify" "16x16 $3x$3 PixelsPerInch" "$(identify -format '%wx%h %xx%y %U' "$out/$1")"
done

# PCX: the header fields, and the pixels as ImageMagick reads them against the
# pattern that make-fixtures.sh wrote.
expect "bw.pcx version, encoding, bits" "0a 03 01 01" "$(od -An -tx1 -N4 "$out/bw.pcx" | xargs)"
expect "bw.pcx planes, bytes per line" "01 03 00" "$(od -An -tx1 -j65 -N3 "$out/bw.pcx" | xargs)"
expect "bw.pcx identify" "20x3 120x120" "$(identify -format '%wx%h %xx%y' "$out/bw.pcx")"
expect "bw.pcx pixels" "0" "$(compare -metric AE "$out/bw.pcx" "$fixtures/bw.pbm" null: 2>&1)"

# TIFF: three directories, PackBits for 1 bit and JPEG otherwise, 200 dpi.
info=$(tiffinfo "$out/three.tif" 2>&1)
expect "three.tif directories" "3" "$(grep -c '^TIFF Directory' <<<"$info")"
expect "three.tif compression" "PackBits JPEG JPEG" "$(grep -o 'Compression Scheme: [A-Za-z]*' <<<"$info" | awk '{print $3}' | xargs)"
expect "three.tif photometric" "min-is-white min-is-black RGB" \
  "$(grep -o 'Photometric Interpretation: [A-Za-z-]*' <<<"$info" | awk '{print $3}' | xargs)"
expect "three.tif resolution" "3" "$(grep -c 'Resolution: 200, 200 pixels/inch' <<<"$info")"
expect "three.tif page numbers" "0-3 1-3 2-3" "$(grep -o 'Page Number: [0-9]*-[0-9]*' <<<"$info" | awk '{print $3}' | xargs)"
expect "three.tif rows per strip" "1 8 8" "$(grep -o 'Rows/Strip: [0-9]*' <<<"$info" | awk '{print $2}' | xargs)"
expect "three.tif sizes" "20x3 16x16 16x16" "$(identify -format '%wx%h ' "$out/three.tif" | xargs)"
expect "three.tif page 1 pixels" "0" "$(compare -metric AE "$out/three.tif[0]" "$fixtures/bw.pbm" null: 2>&1)"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
