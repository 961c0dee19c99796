#!/usr/bin/python3
"""Checks the character-set tables as the program reads them against the
published tables they come from.

usage: check_charsets.py <charset_dump> <data folder>

(a) every built-in code table equals the Python codec's mapping (a byte the
    codec leaves undefined maps to its own value) apart from the program's
    listed deviations, and the symbol table equals U+F000 + byte;
(b) every glyph name of mapping/STANDARD.NAM, and every name of the published
    Glyph Lists that the table must know, gets through the program's name
    table the value the list it comes from gives.

Exit 0 when everything agrees, 1 with a list of mismatches, 77 when the
published tables (python3-fonttools) are not installed.
"""

import importlib.machinery
import importlib.util
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MAX_REPORTED = 50


def load_generator():
    """tools/gen-data as a module, so the deviations are defined in one place."""
    path = os.path.join(ROOT, "tools", "gen-data")
    loader = importlib.machinery.SourceFileLoader("gen_data", path)
    spec = importlib.util.spec_from_loader("gen_data", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def run_dump(dump, data_folder, mode, stdin_text=""):
    result = subprocess.run([dump, data_folder, mode], input=stdin_text, capture_output=True,
                            text=True, check=False)
    if result.returncode != 0:
        raise RuntimeError(f"charset_dump {mode} failed ({result.returncode}): {result.stderr.strip()}")
    return result.stdout


def expected_builtin_table(gen, index):
    codec, header = gen.BUILTIN_TABLES[index]
    if codec is None:
        return [header] + [0xF000 + b for b in range(256)] + [0]
    deviations = gen.BUILTIN_DEVIATIONS.get(codec, {})
    values = []
    for b in range(256):
        if b in deviations:
            values.append(deviations[b])
            continue
        try:
            values.append(ord(bytes([b]).decode(codec, "strict")))
        except UnicodeDecodeError:
            values.append(b)
    return [header] + values + [0]


def check_builtin_tables(gen, dump, data_folder):
    mismatches = []
    seen = set()
    for line in run_dump(dump, data_folder, "builtin").splitlines():
        fields = line.split()
        index = int(fields[0])
        actual = [int(v, 16) for v in fields[1:]]
        seen.add(index)
        expected = expected_builtin_table(gen, index)
        if len(actual) != len(expected):
            mismatches.append(f"built-in table {index}: {len(actual)} values, not {len(expected)}")
            continue
        codec = gen.BUILTIN_TABLES[index][0] or "symbol"
        for i, (a, e) in enumerate(zip(actual, expected)):
            if a != e:
                where = "header" if i == 0 else "terminator" if i == 257 else f"byte 0x{i - 1:02X}"
                mismatches.append(f"built-in table {index} ({codec}) {where}: 0x{a:04X}, expected 0x{e:04X}")
    missing = set(range(len(gen.BUILTIN_TABLES))) - seen
    mismatches.extend(f"built-in table {index} not printed" for index in sorted(missing))
    return mismatches


def read_name_table(path):
    """(name, value, flagged) of every entry line of a name table file."""
    entries = []
    with open(path, encoding="ascii") as f:
        f.readline()
        for line in f:
            if line.startswith("%") or not line.strip():
                continue
            value, name = line.split()
            entries.append((name.lstrip("!"), int(value, 0), name.startswith("!")))
    return entries


def check_names(dump, data_folder):
    from fontTools import agl

    # The value each name must get: the list for new fonts first, then the
    # legacy list for names it alone gives exactly one BMP value.
    published = dict(agl.AGL2UV)
    for name, values in agl.LEGACY_AGL2UV.items():
        if name not in published and len(values) == 1 and values[0] < 0xFFFF:
            published[name] = values[0]

    mismatches = []
    entries = read_name_table(os.path.join(data_folder, "mapping", "STANDARD.NAM"))
    for name, value, flagged in entries:
        if name not in published:
            mismatches.append(f"{name}: in STANDARD.NAM but in neither glyph list")
        elif flagged != (name not in agl.AGL2UV):
            mismatches.append(f"{name}: {'flagged' if flagged else 'unflagged'} in STANDARD.NAM "
                              f"although it {'is' if name in agl.AGL2UV else 'is not'} in the list for new fonts")

    names = sorted(set(published) | {name for name, _, _ in entries})
    output = run_dump(dump, data_folder, "names", "".join(name + "\n" for name in names))
    looked_up = {}
    for line in output.splitlines():
        name, value = line.rsplit(" ", 1)
        looked_up[name] = int(value)
    for name in names:
        actual = looked_up.get(name)
        expected = published.get(name, -1)
        if actual != expected:
            shown = "nothing" if actual is None else f"{actual:#06x}" if actual >= 0 else "-1"
            mismatches.append(f"{name}: the name table gives {shown}, the glyph list {expected:#06x}")
    return mismatches


def main(args):
    if len(args) != 2:
        print("usage: check_charsets.py <charset_dump> <data folder>", file=sys.stderr)
        return 2
    try:
        import fontTools.agl  # noqa: F401
    except ImportError:
        print("skipped: fontTools (python3-fonttools) not installed")
        return 77
    dump, data_folder = args
    gen = load_generator()
    mismatches = check_builtin_tables(gen, dump, data_folder) + check_names(dump, data_folder)
    if mismatches:
        print(f"{len(mismatches)} mismatches with the published tables:")
        for item in mismatches[:MAX_REPORTED]:
            print("  " + item)
        if len(mismatches) > MAX_REPORTED:
            print(f"  ... and {len(mismatches) - MAX_REPORTED} more")
        return 1
    print("built-in code tables and glyph names agree with the published tables")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
