#!/usr/bin/env python3
"""Writes seeds for tear_off_state_read: python3 fuzz/tear_off_state_read_seeds.py fuzz/corpus/tear_off_state_read

Each seed is a torn-off bar's "State" value: the bar's object record (its
class name, its schema, its body) in the archive forms of platform/archive.h.
The seed empty_seed is kept as it is."""
import os
import struct
import sys


def string(text):
    data = text.encode()
    if len(data) <= 254:
        return bytes([len(data)]) + data
    return b"\xff" + struct.pack("<H", len(data)) + data


def record(cls, body, schema=1):
    return string(cls) + struct.pack("<H", schema) + body


def button_body(command, style=0, image=-1, caption="", show_text=0, show_image=1):
    return (struct.pack("<IIi", command, style, image) + string(caption) +
            struct.pack("<IIII", 0, 0, show_text, show_image))


def button(command, caption="", cls="CKIVToolbarButton", **kw):
    return record(cls, button_body(command, caption=caption, **kw))


def object_list(*records):
    return struct.pack("<H", len(records)) + b"".join(records)


def menu_button(caption, tear_off_id, *items):
    # A sub-menu item: the button's body, its tear-off id, its items.
    body = button_body(0xFFFFFFFF, caption=caption, show_text=1, show_image=0)
    return record("CKIVToolbarMenuButton", body + struct.pack("<I", tear_off_id) +
                  object_list(*items))


def bar_body(buttons, text_labels=0, name=""):
    return object_list(*buttons) + struct.pack("<I", text_labels) + string(name)


def bar(buttons, cls="CKIVToolBar", **kw):
    return record(cls, bar_body(buttons, **kw))


two = bar([button(57600, "Item"), button(57601, "Item")])
menu = bar([button(101, "&Rotate", show_text=1),
            button(0, style=1),
            menu_button("&More", 32790, button(102, "&Skew"), button(103, "&Flip"))],
           text_labels=1)
seeds = {
    "bar_two": two,
    "bar_with_sub_menu": menu,
    "bar_empty": bar([]),
    "bar_cut": menu[:len(menu) - 5],
    "bar_huge_count": record("CKIVToolBar", b"\xff\xff\xff\xff\xff\x7f" + bar_body([])[2:]),
    "bar_schema_too_new": record("CKIVToolBar", bar_body([]), schema=2),
    "foreign_button": button(57600, "Item"),
    "foreign_menu_button": menu_button("&More", 32782),
    "foreign_menu_bar": bar([button(57600)], cls="CKIVMenuBar"),
    "foreign_items_bar": bar([button(57600)], cls="CKIVPopupMenuBar"),
    "foreign_popup_menu": record("CKIVPopupMenu", b""),
    "foreign_unknown": bar([], cls="CKIVNoSuchBar"),
    "class_only": string("CKIVToolBar"),
}
out = sys.argv[1]
os.makedirs(out, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
