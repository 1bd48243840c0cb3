#!/usr/bin/env python3
"""Runs the wasm engine with --screenshot and checks the PNG it wrote: signature, every chunk's
CRC, the zlib stream (Adler-32 included), the size of its RGBA rows and their filter
bytes, and that it is compressed.
Usage: png_check.py ENGINE"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

engine = sys.argv[1]
with tempfile.TemporaryDirectory() as tmp:
    program = os.path.join(tmp, "p.bas")
    shot = os.path.join(tmp, "shot.png")
    with open(program, "w") as f:
        f.write('PRINT "x"\n')
    subprocess.run([engine, "run", program, "--documents", tmp, "--size", "300x250", "--scale", "1",
                    "--screenshot", shot], check=True, stdout=subprocess.DEVNULL)
    data = open(shot, "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "signature"
pos, chunks, idat = 8, [], b""
while pos < len(data):
    (n,) = struct.unpack(">I", data[pos:pos + 4])
    kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
    (crc,) = struct.unpack(">I", data[pos + 8 + n:pos + 12 + n])
    assert crc == zlib.crc32(kind + body) & 0xFFFFFFFF, f"CRC of {kind}"
    chunks.append(kind)
    if kind == b"IDAT":
        idat += body
    pos += 12 + n
assert chunks[0] == b"IHDR" and chunks[-1] == b"IEND", chunks
width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
assert (width, height, depth, colour) == (300, 250, 8, 6), (width, height, depth, colour)
raw = zlib.decompress(idat)  # checks the Adler-32 too
stride = 1 + 4 * width
assert len(raw) == height * stride, len(raw)
assert all(raw[y * stride] <= 4 for y in range(height)), "filter bytes"
# An even screen: a few KB at most, where the rows themselves are 300 KB.
assert len(data) < 20000, f"{len(data)} bytes"
print("PNG ok", len(data), "bytes")
