#!/usr/bin/env python3
"""Writes seeds for toolbar_buttons_read: python3 fuzz/toolbar_buttons_read_seeds.py fuzz/corpus/toolbar_buttons_read

The first byte picks the reader (0 "Buttons", 1 "OriginalItems", 2 drag data);
the rest is the value in the archive forms of platform/archive.h. The seed
buttons_image_from_registry was found by the fuzzer and is kept as it is."""
import os
import struct
import sys


def string(text):
    data = text.encode()
    if len(data) <= 254:
        return bytes([len(data)]) + data
    return b"\xff" + struct.pack("<H", len(data)) + data


def button(command, style=0, image=-1, caption="", user=0, listed=0, show_text=0, show_image=1,
           cls="CKIVToolbarButton"):
    return (string(cls) + struct.pack("<H", 1) + struct.pack("<IIi", command, style, image) +
            string(caption) + struct.pack("<IIII", user, listed, show_text, show_image))


def button_list(*records):
    return struct.pack("<H", len(records)) + b"".join(records)


def bar(records, text_labels=0, name="Standard"):
    return button_list(*records) + struct.pack("<I", text_labels) + string(name)


one = bar([button(57600, image=5)])
three = bar([button(57601, style=0x30002, image=2), button(0, style=1),
             button(57600, image=0, caption="&Save", show_text=1)], text_labels=1, name="Tools")
seeds = {
    "buttons_one": b"\0" + one,
    "buttons_three": b"\0" + three,
    "buttons_empty": b"\0" + bar([], name=""),
    "buttons_cut": b"\0" + three[:40],
    "buttons_huge_count": b"\0" + b"\xff\xff\xff\xff\xff\x7f" + one[2:],
    "buttons_foreign_class": b"\0" + bar([button(57600, cls="CKIVToolBar")]),
    "buttons_unknown_class": b"\0" + bar([button(57600, cls="XKIVToolbarButton")]),
    "buttons_long_caption": b"\0" + bar([button(57600, caption="x" * 300)]),
    "original_items": b"\1" + button_list(button(57600), button(0, style=1), button(57601)),
    "original_items_cut": b"\1" + b"\x02\x00\x11",
    "drag_button": b"\2" + button(57603, image=3, caption="Print"),
    "drag_foreign": b"\2" + button(57603, cls="CKIVToolBar"),
}
out = sys.argv[1]
os.makedirs(out, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
