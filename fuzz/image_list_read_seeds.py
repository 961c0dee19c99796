#!/usr/bin/env python3
"""Writes tiny BMP seeds for image_list_read: python3 fuzz/image_list_read_seeds.py fuzz/corpus/image_list_read"""
import os
import struct
import sys


def bmp(width, height, bits, pixel_rows, table=(), compression=0, coded=None):
    row_bytes = ((width * bits + 31) // 32) * 4
    if coded is None:
        data = b"".join(r.ljust(row_bytes, b"\0") for r in reversed(pixel_rows))
    else:
        data = coded
    tab = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in table)
    offset = 14 + 40 + len(tab)
    head = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(data), 0, 0,
                       len(table), 0)
    return head + info + tab + data


out = sys.argv[1]
os.makedirs(out, exist_ok=True)
seeds = {
    "rgb24": bmp(3, 2, 24, [bytes([0, 0, 255] * 3), bytes([192, 192, 192] * 3)]),
    "rgb32": bmp(2, 2, 32, [bytes([1, 2, 3, 0] * 2)] * 2),
    "pal8": bmp(4, 2, 8, [bytes([0, 1, 2, 1])] * 2, [(192, 192, 192), (128, 128, 128), (255, 0, 0)]),
    "pal4": bmp(5, 1, 4, [bytes([0x01, 0x23, 0x40])], [(0, 0, 0)] * 16),
    "mono": bmp(9, 2, 1, [bytes([0xA5, 0x80])] * 2, [(0, 0, 0), (255, 255, 255)]),
    # Run-length coded: runs, a padded literal run, a move, row and picture ends.
    "rle8": bmp(5, 3, 8, None, [(192, 192, 192), (128, 128, 128), (255, 0, 0)], 1,
                bytes([3, 1, 0, 3, 2, 0, 1, 0, 0, 0, 5, 1, 0, 0, 0, 2, 1, 0, 2, 2, 0, 1])),
    "rle4": bmp(5, 2, 4, None, [(0, 0, 0)] * 16, 2,
                bytes([5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 1, 0x60, 0, 1])),
}
for name, data in seeds.items():
    with open(os.path.join(out, name + ".bmp"), "wb") as f:
        f.write(data)
