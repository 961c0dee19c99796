#!/usr/bin/env python3
"""Writes seeds for rebar_state_read: python3 fuzz/rebar_state_read_seeds.py fuzz/corpus/rebar_state_read

Each seed is a 16-bit little-endian length, that many bytes of a band bar's
"RBI" value (80-byte band records, integers little-endian, the byte table in
src/framework/kiv_rebar_state.cpp) and then its "IDs" value (one 32-bit child
id per band). The target's bar has three bands whose children are 501, 502
and 503. The seed empty-ish is kept as it is."""
import os
import struct
import sys

STORED_MASK = 0x0B61
FIXED_SIZE = 0x0002


def record(style=0, min_width=40, min_height=16, width=100, band_id=1, ideal=0, header=10,
           mask=STORED_MASK, size=80, child=0, param=0):
    if style & FIXED_SIZE:
        min_width += 4
    fields = [size, mask, style, 0, 0, 0, 0, 0, child, min_width, min_height, width, 0,
              band_id, 0, 0, 0, ideal, param, header]
    return struct.pack("<20I", *[f & 0xFFFFFFFF for f in fields])


def ids(*values):
    return struct.pack("<%dI" % len(values), *[v & 0xFFFFFFFF for v in values])


def seed(records, id_values):
    return struct.pack("<H", len(records)) + records + id_values


# The bar's three bands as saved, in the order 503, 501, 502.
reordered = (record(band_id=3, min_width=60, min_height=24, width=140) +
             record(style=FIXED_SIZE, band_id=1, header=4) +
             record(band_id=2, min_width=50, min_height=20, width=120))
reordered_ids = ids(503, 501, 502)

seeds = {
    "three_bands_reordered": seed(reordered, reordered_ids),
    "three_bands_in_order": seed(reordered[80:160] + reordered[160:] + reordered[:80],
                                 ids(501, 502, 503)),
    "records_79_bytes": seed(reordered[:79], ids(501)),
    "one_record_more": seed(reordered + reordered[:80], reordered_ids),
    "one_id_more": seed(reordered, reordered_ids + ids(501)),
    "id_of_no_child": seed(reordered, ids(503, 999, 502)),
    "id_twice": seed(reordered, ids(503, 503, 502)),
    "record_of_another_size": seed(reordered[:80] + record(size=84) + reordered[160:],
                                   reordered_ids),
    "hostile_values": seed(record(mask=0xFFFFFFFF, child=0x12345678, param=99, min_width=-5,
                                  min_height=0x80000000, width=0x7FFFFFFF, ideal=-1,
                                  header=0x40000000) +
                           record(style=0xFFFFFFFF, width=-1) +
                           record(style=0x0008, min_height=32767, width=32767),
                           ids(502, 503, 501)),
    "no_ids": seed(reordered, b""),
    "nothing": seed(b"", b""),
}
out = sys.argv[1]
os.makedirs(out, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
