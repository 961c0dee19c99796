#!/usr/bin/env python3
# Writes the committed seeds of module_image_read: small ELF images of an
# x86-64 shared object whose dynamic symbols define the entry points, and the
# same with one fault each.
#   python3 fuzz/module_image_read_seeds.py fuzz/corpus/module_image_read
import os
import struct
import sys


def elf(names, cls=2, data=1, etype=3, machine=62):
    # header | .dynstr | .dynsym | .shstrtab | section headers
    dynstr = b'\0' + b''.join(n.encode() + b'\0' for n in names)
    syms = [struct.pack('<IBBHQQ', 0, 0, 0, 0, 0, 0)]
    at = 1
    for n in names:
        # a global function defined in section 5 (.text)
        syms.append(struct.pack('<IBBHQQ', at, (1 << 4) | 2, 0, 5, 0x1000, 8))
        at += len(n) + 1
    dynsym = b''.join(syms)
    shstr = b'\0.dynstr\0.dynsym\0.shstrtab\0.text\0'
    o_str = 64
    o_sym = o_str + len(dynstr)
    o_sym += (-o_sym) % 8
    o_sh = o_sym + len(dynsym)
    o_shdr = o_sh + len(shstr)
    o_shdr += (-o_shdr) % 8

    def sh(name, typ, off, size, link=0, ent=0):
        return struct.pack('<IIQQQQIIQQ', name, typ, 0, 0, off, size, link, 0, 1, ent)

    shdrs = [sh(0, 0, 0, 0), sh(1, 3, o_str, len(dynstr)), sh(9, 11, o_sym, len(dynsym), 1, 24),
             sh(17, 3, o_sh, len(shstr)), sh(0, 0, 0, 0), sh(27, 1, 0, 0)]
    ident = b'\x7fELF' + bytes([cls, data, 1, 0]) + b'\0' * 8
    out = bytearray(ident + struct.pack('<HHIQQQIHHHHHH', etype, machine, 1, 0, 0, o_shdr, 0, 64,
                                        56, 0, 64, len(shdrs), 3))
    out += dynstr
    out += b'\0' * (o_sym - len(out))
    out += dynsym
    out += shstr
    out += b'\0' * (o_shdr - len(out))
    out += b''.join(shdrs)
    return bytes(out)


three = ['PRIM_BuildTable', 'PRIM_GetPrimitive', 'PRIM_AbiVersion']
seeds = {
    'entry_points': elf(three),
    'only_build': elf(three[:1]),
    'elf32': elf(three, cls=1),
    'big_endian': elf(three, data=2),
    'foreign_machine': elf(three, machine=40),
    'header_only': elf(three)[:64],
}
os.makedirs(sys.argv[1], exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(sys.argv[1], name), 'wb') as f:
        f.write(data)
