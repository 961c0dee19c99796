#!/usr/bin/env bash
# Writes the seed pictures of the picture_read fuzz target into a folder:
# small PNG, GIF and JPEG files of the kinds a web server sends (palette,
# grey, 16-bit, interlaced, transparent, animated, progressive), made with
# ImageMagick's convert and Python's zlib, and a BMP that must be refused.
#   fuzz/picture_read_seeds.sh fuzz/corpus/picture_read
set -euo pipefail
out=$1
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A 6 x 4 picture of six colours in stripes, as a binary PPM.
python3 - "$scratch/stripes.ppm" <<'PY'
import sys
colours = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 0, 0), (255, 255, 255)]
pixels = b''.join(bytes(colours[x]) for y in range(4) for x in range(6))
open(sys.argv[1], 'wb').write(b'P6\n6 4\n255\n' + pixels)
PY
src=$scratch/stripes.ppm

convert "$src" -strip "PNG24:$out/rgb.png"
convert "$src" -strip "PNG8:$out/palette.png"
convert "$src" -strip -colorspace Gray -depth 16 "PNG:$out/grey16.png"
convert "$src" -strip -interlace PNG "PNG24:$out/interlaced.png"
convert "$src" -strip -transparent red "PNG32:$out/transparent.png"
convert "$src" -strip "$out/stripes.gif"
convert "$src" -strip -interlace GIF "$out/interlaced.gif"
convert -delay 10 "$src" \( "$src" -negate \) -strip "$out/animated.gif"
convert "$src" -strip -page 8x8+1+2 "$out/offset_frame.gif"
convert "$src" -strip -quality 90 "$out/baseline.jpg"
convert "$src" -strip -quality 90 -interlace JPEG "$out/progressive.jpg"
convert "$src" -strip -colorspace Gray "$out/grey.jpg"
convert "$src" -strip "BMP3:$out/refused.bmp"

# A PNG written by hand: 2 x 2 RGBA with a transparent pixel.
python3 - "$out/handmade.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
rows = b'\0' + bytes([255, 0, 0, 255, 0, 255, 0, 255]) + b'\0' + bytes([0, 0, 255, 255, 10, 20, 30, 0])
png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 2, 2, 8, 6, 0, 0, 0)) +
       chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))
open(sys.argv[1], 'wb').write(png)
PY
