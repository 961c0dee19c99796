#!/usr/bin/python3
"""Times fontTools' feaLib on the kerning text of bench/otc_kern_bench.cpp.

The same rules into the same glyph set: every KPX pair of
NimbusSans-Regular.afm whose two glyphs the font has, as "pos" rules of a
'kern' feature, and a 'liga' feature with the f-ligatures, compiled into a
font made with fontTools' FontBuilder from the AFM's glyph names (".notdef",
then the names of its C lines). Each run builds GSUB and GPOS from the text
and compiles both to bytes, so that it does what the benchmark times: parse,
build and write. The font is made once, outside the timing.

Run with /usr/bin/python3 (the interpreter that has fontTools):
    /usr/bin/python3 bench/fealib_kern_time.py [runs]
Prints the pair count, the table sizes and the best and median time of the
runs in milliseconds.
"""

import statistics
import sys
import time

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder

AFM = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm"


def read_source(path):
    glyphs = [".notdef"]
    known = set()
    kern = []
    with open(path, encoding="latin-1") as afm:
        for line in afm:
            words = line.split()
            if not words:
                continue
            if words[0] == "C" and "N" in words:
                at = words.index("N")
                if at + 1 < len(words) and words[at + 1] not in known:
                    known.add(words[at + 1])
                    glyphs.append(words[at + 1])
            elif words[0] == "KPX" and len(words) >= 4:
                first, second = words[1], words[2]
                if first in known and second in known:
                    kern.append("  pos %s %s %d;\n" % (first, second, int(words[3])))
    text = (
        "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\n"
        "feature liga {\n  sub f i by fi;\n  sub f l by fl;\n} liga;\n"
        "feature kern {\n" + "".join(kern) + "} kern;\n"
    )
    return glyphs, text, len(kern)


def make_font(glyphs):
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(glyphs)
    builder.setupCharacterMap({})
    return builder.font


def compile_once(font, text):
    for tag in ("GSUB", "GPOS"):
        if tag in font:
            del font[tag]
    addOpenTypeFeaturesFromString(font, text, tables={"GSUB", "GPOS"})
    return len(font["GPOS"].compile(font)), len(font["GSUB"].compile(font))


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 10
    glyphs, text, pairs = read_source(AFM)
    font = make_font(glyphs)
    times = []
    sizes = None
    for _ in range(runs):
        start = time.perf_counter()
        sizes = compile_once(font, text)
        times.append(time.perf_counter() - start)
    print("glyphs %d, pairs %d" % (len(glyphs), pairs))
    print("GPOS %d bytes, GSUB %d bytes" % sizes)
    print(
        "feaLib: best %.1f ms, median %.1f ms over %d runs"
        % (min(times) * 1000, statistics.median(times) * 1000, runs)
    )


if __name__ == "__main__":
    main()
