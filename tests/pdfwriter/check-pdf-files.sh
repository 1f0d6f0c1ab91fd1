#!/usr/bin/env bash
# Reads the PDF files that pdf_writer_test wrote with tools other than our
# own: qpdf must find nothing to complain about, poppler must see the pages,
# images and pictures the writer meant to put there.
#   check-pdf-files.sh FILES_DIR
set -uo pipefail
dir=${1:?usage: check-pdf-files.sh FILES_DIR}
cd "$dir" || exit 1
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

shopt -s nullglob
files=(*.pdf)
[ ${#files[@]} -gt 0 ] || { echo "FAIL: no PDF files in $dir" >&2; exit 1; }

# Every file: qpdf without warnings (exit 0), Letter pages only.
for f in "${files[@]}"; do
  out=$(timeout 60 qpdf --check "$f" 2>&1); rc=$?
  [ $rc -eq 0 ] || fail "$f: qpdf --check exited $rc: $out"
  sizes=$(timeout 60 pdfinfo -f 1 -l 999 "$f" 2>&1 | sed -n 's/^Page *[0-9]* size: *//p' | sort -u)
  [ "$sizes" = "612 x 792 pts (letter)" ] || fail "$f: page sizes '$sizes'"
done

# file, pages, then per image: width height colour bits-per-component encoding
expect() {
  local f=$1 pages=$2; shift 2
  local want got
  got=$(timeout 60 pdfinfo "$f" 2>&1 | sed -n 's/^Pages: *//p')
  [ "$got" = "$pages" ] || fail "$f: $got pages, expected $pages"
  want=$(printf '%s\n' "$@")
  got=$(timeout 60 pdfimages -list "$f" 2>&1 | awk 'NR > 2 { print $4, $5, $6, $8, $9 }')
  [ "$got" = "$want" ] || fail "$f: images
$got
expected
$want"
}
expect rgb24.pdf 1 "48 32 rgb 8 jpeg"
expect gray8.pdf 1 "48 32 rgb 8 jpeg"
expect bw1.pdf 1 "16 8 gray 1 image"
expect bw1_black_first.pdf 1 "16 8 gray 1 image"
expect three_pages.pdf 3 "16 8 gray 1 image" "48 32 rgb 8 jpeg" "48 32 rgb 8 jpeg"
expect placement.pdf 6 "2550 3300 gray 1 image" "2480 3508 gray 1 image" "3508 2480 gray 1 image" \
  "100 100 gray 1 image" "592 772 gray 1 image" "1 1000 gray 1 image"
expect palette4.pdf 1 "16 8 rgb 8 jpeg"
expect no_image.pdf 1 ""

# Rendered at 72 dpi one pixel is one point. The image lies W x H points
# with its lower left corner at 10, 10: in the raster (top row first) it
# spans x 10 .. 10+W and y 782-H .. 782.
render() { # file page -> page.ppm
  rm -f page.ppm
  timeout 60 pdftoppm -r 72 -f "$2" -l "$2" -singlefile "$1" page || fail "$1: pdftoppm failed"
  [ "$(head -c 2 page.ppm 2>/dev/null)" = P6 ] || fail "$1: no PPM from pdftoppm"
}
pixel() { # x y -> "r g b"
  local header width
  header=$(head -n 3 page.ppm | wc -c)
  width=$(head -n 2 page.ppm | tail -n 1 | cut -d' ' -f1)
  od -An -tu1 -j $((header + ($2 * width + $1) * 3)) -N 3 page.ppm | awk '{ print $1, $2, $3 }'
}
near() { # "r g b" r g b tolerance
  local a=($1)
  for i in 0 1 2; do
    local d=$((a[i] - $((i == 0 ? $2 : (i == 1 ? $3 : $4)))))
    [ ${d#-} -le "$5" ] || return 1
  done
}
# file page W H columns rows tolerance colours... (rows top first, as r,g,b)
pattern() {
  local f=$1 page=$2 w=$3 h=$4 cols=$5 rows=$6 tol=$7; shift 7
  render "$f" "$page"
  local top=$((782 - h)) i=0
  for ((r = 0; r < rows; r++)); do
    for ((c = 0; c < cols; c++)); do
      local x=$((10 + w * (2 * c + 1) / (2 * cols))) y=$((top + h * (2 * r + 1) / (2 * rows)))
      local want=${1//,/ } got
      got=$(pixel "$x" "$y")
      near "$got" $want "$tol" || fail "$f page $page: cell $c,$r at $x,$y is '$got', expected '$want'"
      shift
      i=$((i + 1))
    done
  done
  # Not centred: what is left of the page lies above the image, white.
  local above
  above=$(pixel 300 $((top / 2)))
  near "$above" 255 255 255 0 || fail "$f page $page: above the image at 300,$((top / 2)) is '$above'"
}
red=255,0,0 green=0,255,0 blue=0,0,255 yellow=255,255,0 black=0,0,0 white=255,255,255
pattern rgb24.pdf 1 592 394 3 2 40 $red $green $blue $yellow $black $white
pattern gray8.pdf 1 592 394 3 2 16 0,0,0 96,96,96 160,160,160 224,224,224 48,48,48 255,255,255
checker=()
for ((r = 0; r < 4; r++)); do
  for ((c = 0; c < 8; c++)); do
    if (((r + c) % 2 == 0)); then checker+=($black); else checker+=($white); fi
  done
done
pattern bw1.pdf 1 592 296 8 4 0 "${checker[@]}"
pattern bw1_black_first.pdf 1 592 296 8 4 0 "${checker[@]}"
pattern three_pages.pdf 3 592 394 3 2 40 $red $green $blue $yellow $black $white
rm -f page.ppm

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all PDF files passed"
