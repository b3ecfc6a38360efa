#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (fuzz/corpus/<target>/), small inputs
that reach each reader's paths: bitmaps of both depths and row orders, module
files of both ELF classes with a resource pack, layouts and probe scripts.
Run from anywhere; needs `as` and `gcc` for the module files. The corpora are
committed; run this again only to change them."""
import os
import shutil
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
ROOT = os.path.dirname(HERE)


def dib(width, height, bits, palette=None, pixel=lambda x, y: 1, header_size=40, colours_used=None):
    """A DIB as a module carries it: info header, palette, rows padded to 4 bytes."""
    palette = palette if palette is not None else []
    used = len(palette) if colours_used is None else colours_used
    rows = []
    stride = ((abs(width) * bits + 31) // 32) * 4
    for y in range(abs(height)):
        row = bytearray()
        for x in range(abs(width)):
            value = pixel(x, y)
            row += bytes([value]) if bits == 8 else bytes([value, value * 3 & 255, value * 7 & 255])
        rows.append(bytes(row.ljust(stride, b"\0")))
    header = struct.pack("<IiiHHIIiiII", header_size, width, height, 1, bits, 0,
                         stride * abs(height), 2835, 2835, used, 0)
    header = header.ljust(header_size, b"\0")
    quads = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    return header + quads + b"".join(rows)


GREYS = [(0, 0, 0), (1, 1, 1), (200, 120, 40), (255, 255, 255)]

BITMAPS = {
    "8bit-bottom-up": dib(5, 3, 8, GREYS, lambda x, y: (x + y) % 4),
    "8bit-top-down": dib(4, -4, 8, GREYS, lambda x, y: x % 4),
    "8bit-full-palette": dib(2, 2, 8, [(i, i, i) for i in range(256)], lambda x, y: 255 - x),
    "8bit-implicit-palette": dib(3, 1, 8, [(i, 255 - i, i // 2) for i in range(256)], colours_used=0),
    "8bit-bad-index": dib(3, 2, 8, GREYS[:2], lambda x, y: 5 if (x, y) == (2, 1) else 1),
    "24bit": dib(3, 2, 24, [], lambda x, y: 40 * x + y),
    "24bit-top-down": dib(2, -3, 24, [], lambda x, y: 17 * y),
    "v4-header": dib(2, 2, 8, GREYS, header_size=108),
    "cut-rows": dib(6, 6, 8, GREYS)[:-7],
    "compressed": dib(2, 2, 8, GREYS)[:16] + struct.pack("<I", 1) + dib(2, 2, 8, GREYS)[20:],
}


def pack(entries):
    """A resource pack (framework/include/vortane/resource_pack.h)."""
    out = bytearray(b"VRESPK1\0" + struct.pack("<II", len(entries), 0))
    offset = 16 + 16 * len(entries)
    table, data = bytearray(), bytearray()
    for rid, blob in entries:
        table += struct.pack("<IIII", rid, offset + len(data), len(blob), 0)
        data += blob
        data += b"\0" * (-len(data) % 4)
    return bytes(out + table + data)


def module_files(workdir):
    """Small ELF files whose resource section holds a pack: a 64-bit shared
    library (with program headers, as a module has), and 64- and 32-bit
    object files (sections only)."""
    face = dib(8, 8, 8, GREYS, lambda x, y: (x * y) % 4)
    needle = dib(6, 2, 8, GREYS)
    window = dib(4, 4, 24, [])
    packs = {
        "one-bitmap": pack([(0x100, face)]),
        "three-bitmaps": pack([(0x100, face), (0x200, needle), (0x201, window)]),
        "empty-pack": pack([]),
    }
    out = {}
    for name, blob in packs.items():
        bin_path = os.path.join(workdir, name + ".respack")
        with open(bin_path, "wb") as f:
            f.write(blob)
        src = os.path.join(workdir, name + ".S")
        with open(src, "w") as f:
            f.write('  .section .vortane_resources,"a"\n  .balign 16\n  .incbin "%s"\n'
                    '  .section .note.GNU-stack,"",@progbits\n' % bin_path)
        obj64 = os.path.join(workdir, name + ".o")
        obj32 = os.path.join(workdir, name + "-32.o")
        lib = os.path.join(workdir, name + ".so")
        subprocess.run(["as", "--64", "-o", obj64, src], check=True)
        subprocess.run(["as", "--32", "-o", obj32, src], check=True)
        subprocess.run(["gcc", "-shared", "-nostdlib", "-s", "-Wl,-z,norelro", "-Wl,-z,noseparate-code",
                        "-Wl,-z,max-page-size=0x1000", "-Wl,--hash-style=gnu", "-o", lib, obj64], check=True)
        for path, kind in ((obj64, "object64"), (obj32, "object32"), (lib, "library")):
            with open(path, "rb") as f:
                out["%s-%s" % (kind, name)] = f.read()
    return out


LAYOUTS = {
    "one-gauge": "canvas 200 200\ngauge compass 10 10\n",
    "scaled-and-coloured": "canvas 640 480 #303438\n# a comment\ngauge combi 0 0 95 95  # half size\n"
                           "gauge compass -20 -20 400 400\n",
    "negative-places": "canvas 16 16\ngauge a -16384 16384 1 1\ngauge b_2 0 0\n",
    "largest-canvas": "canvas 16384 1024\n",
    "errors-after-canvas": "canvas 10 10\ngauge bad.name 0 0\n",
    "crlf": "canvas 100 100 #FFFFFF\r\ngauge compass 1 2\r\n",
}


SCRIPTS = {
    "every-command": "sound absent\nset 83 30\nsetint 0x2B 7\nnamed display 1\ncycle 3\ntick 2\n"
                     "events\nsound present\n# a comment\n\n",
    "hostile-values": "set 1 nan\nset 2 -inf\nset 3 inf\nset 4 -0\nset 5 1e300\nset 6 -1.7976931348623157e308\n"
                      "set 7 5e-324\nset 8 1e-400\nset 9 2147483647.5\nset 10 4294967296\nsetint 11 -2147483648\n"
                      "setint 12 0xFFFFFFFF\nnamed rose -1\ncycle\nevents\n",
    "bad-number": "set 83 1e400\n",
    "bad-token": "set -1 0\n",
    "unknown-command": "fly 1\n",
    "module-commands": "load compass\ndump compass\n",
    "no-module": "dump compass\nclick compass 1\n",
    "wrong-arguments": "cycle 1 2\n",
    "service-and-clicks": "service nothing 6\nclickat nothing -2147483648 2147483647\n",
}


def write(target, files):
    directory = os.path.join(CORPUS, target)
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    for name, data in files.items():
        with open(os.path.join(directory, name), "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode())


def main():
    write("dib_decoder", BITMAPS)
    with tempfile.TemporaryDirectory() as workdir:
        write("module_resources", module_files(workdir))
    layouts = dict(LAYOUTS)
    with open(os.path.join(ROOT, "panels", "default.layout")) as f:
        layouts["default"] = f.read()
    write("layout_parser", layouts)
    scripts = dict(SCRIPTS)
    with open(os.path.join(ROOT, "panels", "demo.probe")) as f:
        scripts["demo"] = f.read()
    write("probe_script", scripts)


if __name__ == "__main__":
    main()
