#!/usr/bin/env bash
# Writes the files of the pixel-fidelity test into OUTDIR, each made by an
# independent tool (ImageMagick, libjpeg's cjpeg, libtiff's tiffcp and
# tiffset), and beside each page its pixels as another reader decodes them:
# NAME.PAGE.ppm, 8-bit RGB (djpeg for JPEG files, libtiff's tiff2rgba for
# TIFF files, ImageMagick for BMP files).
# Files the program refuses get no reference.
#   make-fidelity-files.sh OUTDIR
set -euo pipefail
out=$1
rm -rf "$out"
mkdir -p "$out"
cd "$out"

# 37 x 23 (odd widths pad their rows): a colour field with many colours, a
# gray ramp and a black-and-white pattern.
awk 'BEGIN { w = 37; h = 23; print "P3"; print w, h; print 255
  for (y = 0; y < h; ++y) { for (x = 0; x < w; ++x) printf "%d %d %d ", (x * 7) % 256, (y * 11) % 256, (x * y * 3 + 40) % 256; print "" } }' > colour.ppm
awk 'BEGIN { w = 37; h = 23; print "P2"; print w, h; print 255
  for (y = 0; y < h; ++y) { for (x = 0; x < w; ++x) printf "%d ", (x * 5 + y * 3) % 256; print "" } }' > gray.pgm
awk 'BEGIN { w = 37; h = 23; print "P1"; print w, h
  for (y = 0; y < h; ++y) { for (x = 0; x < w; ++x) printf "%d ", ((3 * x + 5 * y) % 7 < 3); print "" } }' > bw.pbm
dpi=(-density 150 -units PixelsPerInch)

# BMP: 40-byte headers (bmp3:) and ImageMagick's own 108/124-byte ones.
convert bw.pbm "${dpi[@]}" -type Bilevel bmp3:bmp-1bit.bmp
convert bw.pbm "${dpi[@]}" -type Bilevel bmp-1bit-v4.bmp
convert colour.ppm "${dpi[@]}" -colors 200 -type Palette -compress none bmp3:bmp-8bit.bmp
convert colour.ppm "${dpi[@]}" -colors 200 -type Palette -compress none bmp-8bit-v5.bmp
convert colour.ppm "${dpi[@]}" -type TrueColor bmp3:bmp-24bit.bmp
convert colour.ppm "${dpi[@]}" -type TrueColor bmp-24bit-v5.bmp
convert colour.ppm "${dpi[@]}" -alpha set -channel A -evaluate set 50% +channel bmp-32bit-alpha.bmp
convert colour.ppm "${dpi[@]}" -colors 200 -type Palette -compress RLE bmp3:bmp-8bit-rle.bmp

# JPEG: baseline, progressive, gray.
cjpeg -quality 90 colour.ppm > jpeg-baseline.jpg
cjpeg -quality 90 -progressive colour.ppm > jpeg-progressive.jpg
cjpeg -quality 90 -grayscale gray.pgm > jpeg-gray.jpg

# TIFF, from uncompressed files of each kind.
convert colour.ppm "${dpi[@]}" -type TrueColor -compress none raw-colour.tif
convert gray.pgm "${dpi[@]}" -type Grayscale -compress none raw-gray.tif
convert bw.pbm "${dpi[@]}" -type Bilevel -compress none raw-bw.tif
cp raw-colour.tif tiff-none.tif
cp raw-gray.tif tiff-gray.tif
tiffcp -c packbits raw-bw.tif tiff-packbits-bw.tif
tiffcp -c packbits -r 5 raw-colour.tif tiff-packbits-colour.tif
tiffcp -c lzw -r 4 raw-colour.tif tiff-lzw.tif
tiffcp -c lzw:2 -r 4 raw-colour.tif tiff-lzw-predictor.tif
tiffcp -c lzw:2 -r 7 raw-gray.tif tiff-lzw-predictor-gray.tif
tiffcp -c zip:2 -r 6 raw-colour.tif tiff-deflate.tif
tiffcp -c zip -r 3 raw-gray.tif tiff-deflate-gray.tif
tiffcp -c jpeg:90 -r 16 raw-colour.tif tiff-jpeg.tif
tiffcp -c jpeg:90 -r 8 raw-gray.tif tiff-jpeg-gray.tif
tiffcp -c g4 raw-bw.tif tiff-g4.tif
tiffcp -c g3 raw-bw.tif tiff-g3.tif
convert colour.ppm "${dpi[@]}" -colors 60 -type Palette -compress lzw tiff-palette.tif
convert gray.pgm "${dpi[@]}" -type Grayscale -define quantum:polarity=min-is-white -compress none tiff-white-is-zero.tif
convert bw.pbm "${dpi[@]}" -type Bilevel -define quantum:polarity=min-is-white -compress none tiff-white-is-zero-bw.tif
# One strip and no RowsPerStrip tag: the whole image is that strip.
tiffcp -c packbits -r 1000 raw-gray.tif tiff-no-rows-per-strip.tif
tiffset -u 278 tiff-no-rows-per-strip.tif
tiffcp -c lzw -r 1000 raw-colour.tif tiff-no-rows-per-strip-lzw.tif
tiffset -u 278 tiff-no-rows-per-strip-lzw.tif
tiffcp tiff-packbits-bw.tif tiff-jpeg-gray.tif tiff-lzw-predictor.tif tiff-palette.tif tiff-multi-page.tif
# Pages the program cannot hold: 16 bits per sample, 4-bit gray, narrow tiles.
convert gray.pgm "${dpi[@]}" -depth 16 -compress none tiff-16bit.tif
convert gray.pgm "${dpi[@]}" -depth 4 -compress none tiff-4bit.tif
convert gray.pgm "${dpi[@]}" -define tiff:tile-geometry=16x16 -compress none tiff-narrow-tiles.tif
rm -f raw-*.tif

reference() { # file, page, reader output on stdin -> NAME.PAGE.ppm
  convert - -depth 8 -type TrueColor "ppm:$1.$2.ppm"
}
for f in *.jpg; do djpeg -pnm "$f" | reference "$f" 0; done
for f in *.bmp; do
  case $f in bmp-32bit-alpha.bmp|bmp-8bit-rle.bmp) continue ;; esac
  convert "$f" ppm:- | reference "$f" 0
done
for f in *.tif; do
  case $f in tiff-16bit.tif|tiff-4bit.tif|tiff-narrow-tiles.tif) continue ;; esac
  # libtiff's own RGBA reader, every directory, then its samples as they are.
  tiff2rgba -c none "$f" rgba.tif
  pages=$(identify rgba.tif | wc -l)
  for ((i = 0; i < pages; ++i)); do convert "rgba.tif[$i]" -alpha off ppm:- | reference "$f" "$i"; done
  rm -f rgba.tif
done
rm -f colour.ppm gray.pgm bw.pbm
touch made
