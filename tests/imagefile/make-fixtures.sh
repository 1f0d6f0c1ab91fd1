#!/usr/bin/env bash
# Writes the input fixtures of the image codec tests with independent tools
# (ImageMagick, libjpeg's cjpeg, libtiff's tiffcp) into OUTDIR. The pixel
# patterns are the ones ImageFixtures.h computes.
#   make-fixtures.sh OUTDIR
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"

# 20 x 3, black where (3x + 5y) mod 7 < 3.
{ echo P1; echo 20 3
  for y in 0 1 2; do for x in $(seq 0 19); do
    if (( (3*x + 5*y) % 7 < 3 )); then printf '1 '; else printf '0 '; fi
  done; echo; done; } > bw.pbm
# 16 x 16 quadrants: gray 40, 100 / 160, 220; colour red, green / blue, (200, 200, 50).
quadrants() { # $1 = "P2" or "P3", then four values for TL TR BL BR
  local kind=$1; shift
  echo "$kind"; echo 16 16; echo 255
  for y in $(seq 0 15); do for x in $(seq 0 15); do
    local q=$(( (y >= 8) * 2 + (x >= 8) + 1 ))
    printf '%s ' "${!q}"
  done; echo; done
}
quadrants P2 40 100 160 220 > gray.pgm
quadrants P3 "255 0 0" "0 255 0" "0 0 255" "200 200 50" > colour.ppm
# 16 x 16, 256 colours: red 16x, green 16y, blue 77.
{ echo P3; echo 16 16; echo 255
  for y in $(seq 0 15); do for x in $(seq 0 15); do printf '%d %d 77 ' $((x*16)) $((y*16)); done; echo; done; } > gradient.ppm

# Through GIF, so ImageMagick holds a two-colour palette and writes 1-bit PCX.
convert bw.pbm gif:- | convert gif:- -density 120 -units PixelsPerInch bw.pcx
convert gray.pgm -density 150 -units PixelsPerInch -quality 95 gray-150dpi.jpg
cjpeg -quality 95 -grayscale gray.pgm > gray-nodensity.jpg
convert colour.ppm -density 300 -units PixelsPerInch -quality 95 colour-300dpi.jpg
cjpeg -quality 95 colour.ppm > colour-nodensity.jpg
# Images of several scans: progressive, and sequential with one scan a component.
cjpeg -quality 95 -progressive colour.ppm > colour-progressive.jpg
printf '0;\n1;\n2;\n' > one-scan-a-component.txt
cjpeg -quality 95 -scans one-scan-a-component.txt colour.ppm > colour-three-scans.jpg
rm -f one-scan-a-component.txt
cjpeg -quality 95 -arithmetic colour.ppm > colour-arithmetic.jpg
convert colour.ppm -density 40 -units PixelsPerCentimeter -quality 95 colour-40dpcm.jpg
convert colour.ppm -colorspace CMYK -quality 95 cmyk.jpg

convert bw.pbm -density 200 -units PixelsPerInch -compress none page1-raw.tif
convert gray.pgm -density 200 -units PixelsPerInch -compress none page2-raw.tif
convert colour.ppm -density 200 -units PixelsPerInch -compress none page3-raw.tif
tiffcp -c packbits page1-raw.tif page1.tif
tiffcp -c jpeg:95 -r 8 page2-raw.tif page2.tif
tiffcp -c jpeg:95 -r 16 page3-raw.tif page3.tif
tiffcp page1.tif page2.tif page3.tif three-pages.tif
convert gradient.ppm -type Palette -compress none palette.tif
# Pages the opener refuses or converts: tiles narrower than the image, tiles
# as wide as it, 4 bits per sample, a resolution in centimetres.
convert -size 48x32 gradient:white-black -depth 8 -type Grayscale -define tiff:tile-geometry=16x16 -compress none tiled.tif
convert gray.pgm -define tiff:tile-geometry=16x16 -compress none tiled-full-width.tif
convert gray.pgm -depth 4 -compress none gray4.tif
tiffcp page1.tif gray4.tif two-pages-second-4bit.tif
convert gray.pgm -density 40 -units PixelsPerCentimeter -compress none gray-40dpcm.tif
convert colour.ppm -density 300 -units PixelsPerInch -type TrueColor bmp3:colour.bmp
rm -f page?-raw.tif page?.tif
