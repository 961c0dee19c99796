#!/usr/bin/python3
# Seeds of the kw_cff_read target from installed OpenType fonts: the CFF
# tables of the two smallest URW fonts whole, and of a few more cut down by
# fontTools' subsetter to a handful of glyphs (their subroutines kept, so
# the seeds call local and global subroutines). Each seed starts with the
# target's settings byte (2: the CFF handed over whole).
#   /usr/bin/python3 fuzz/kw_cff_read_seeds.py fuzz/corpus/kw_cff_read
import io
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

URW = "/usr/share/fonts/opentype/urw-base35/"
FREE = "/usr/share/fonts/opentype/freefont/"
WHOLE = [URW + "StandardSymbolsPS.otf", URW + "D050000L.otf"]
CUT = [(URW + "NimbusRoman-Italic.otf", "A B O a g ffi Aacute"),
       (FREE + "FreeSerif.otf", "A B a g ffi Aacute"),
       (FREE + "FreeMono.otf", "A a zero")]


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(bytes([2]) + data)


def main(folder):
    for path in WHOLE:
        stem = os.path.basename(path).rsplit(".", 1)[0]
        write(folder, "otf-" + stem, TTFont(path, lazy=True).reader["CFF "])
    for path, glyphs in CUT:
        stem = os.path.basename(path).rsplit(".", 1)[0]
        font = TTFont(path)
        options = subset.Options()
        options.desubroutinize = False
        options.notdef_outline = True
        options.name_IDs = []
        subsetter = subset.Subsetter(options)
        subsetter.populate(glyphs=glyphs.split())
        subsetter.subset(font)
        out = io.BytesIO()
        font.save(out)
        write(folder, "otf-" + stem + "-cut", TTFont(io.BytesIO(out.getvalue())).reader["CFF "])


if __name__ == "__main__":
    main(sys.argv[1])
