#!/usr/bin/env bash
# Writes the picture fixtures of the raster and texture tests into OUTDIR, with ImageMagick.
# picture: 20x3, its top-left 4x2 pixels chosen (red, lime, blue, magenta / white, black,
# #C86432, #080408), the rest a gradient so that the palette form needs 8 bits.
# ImageMagick writes TGA rows in memory order and takes the origin flag from -orient, so the TGAs
# are written top-down with the flag that says so.
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"
convert -size 20x3 xc:black -channel R -fx 'i/20' -channel G -fx 'j/3' -channel B -fx '1-i/20' +channel \
    -fill '#FF0000' -draw 'point 0,0' -fill '#00FF00' -draw 'point 1,0' \
    -fill '#0000FF' -draw 'point 2,0' -fill '#FF00FF' -draw 'point 3,0' \
    -fill '#FFFFFF' -draw 'point 0,1' -fill '#000000' -draw 'point 1,1' \
    -fill '#C86432' -draw 'point 2,1' -fill '#080408' -draw 'point 3,1' picture.png
convert picture.png -type TrueColor BMP3:picture24.bmp
convert picture.png -type Palette -compress None BMP3:picture8.bmp
convert picture.png -type Palette -compress RLE BMP3:picture8rle.bmp
convert picture.png -type TrueColor -define bmp:subtype=RGB565 BMP:picture16.bmp
convert picture.png -strip -orient TopLeft -type TrueColor -compress None picture24.tga
convert picture.png -strip -orient TopLeft -type TrueColor -compress RLE picture24rle.tga
# 4x1 with alpha: transparent, half-transparent red, opaque blue, transparent.
convert -size 4x1 xc:none -fill '#FF000080' -draw 'point 1,0' -fill '#0000FFFF' -draw 'point 2,0' \
    -strip -orient TopLeft -type TrueColorAlpha -compress RLE soft32rle.tga
# Three frames of 10 hundredths of a second each.
convert -delay 10 -size 8x6 xc:red xc:lime xc:blue -loop 0 animated.gif
convert -size 8x6 xc:red single.gif
# Two frames of 4100x4100: more pixels than an animation may keep decoded.
convert -delay 10 -size 4100x4100 xc:red xc:lime -loop 0 huge_animated.gif
touch stamp
