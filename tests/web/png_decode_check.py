#!/usr/bin/env python3
"""The browser build's PNG reader: pictures in every colour type and depth, every row filter,
compressed with dynamic and fixed Huffman codes, go through LOADSPRITE and SAVESPRITE in the
wasm engine; what it writes back must hold the same pixels. A damaged file is refused as the
native binary refuses it.
Usage: png_decode_check.py ENGINE NATIVE_BRINDLE"""
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib

engine, native = sys.argv[1], sys.argv[2]
rng = random.Random(7)
W, H = 13, 7  # odd sizes: rows end inside a byte at small depths


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def encode(colour, depth, rows, palette=None, trns=None, strategy=zlib.Z_DEFAULT_STRATEGY):
    """rows: lists of samples per row. Each row gets filter (row index % 5)."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    bpp = max(1, channels * depth // 8)
    raw, prev = b"", None
    for y, samples in enumerate(rows):
        if depth < 8:
            bits = "".join(format(s, "0%db" % depth) for s in samples)
            bits += "0" * (-len(bits) % 8)
            line = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
        elif depth == 8:
            line = bytes(samples)
        else:
            line = b"".join(struct.pack(">H", s) for s in samples)
        f = y % 5
        out = bytearray()
        for i, v in enumerate(line):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i] if prev else 0
            c = prev[i - bpp] if prev and i >= bpp else 0
            pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][f]
            out.append((v - pred) & 255)
        raw += bytes([f]) + bytes(out)
        prev = line
    z = zlib.compressobj(9, zlib.DEFLATED, 15, 9, strategy)
    data = z.compress(raw) + z.flush()
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, depth, colour, 0, 0, 0))
    if palette:
        png += chunk(b"PLTE", b"".join(bytes(p) for p in palette))
    if trns:
        png += chunk(b"tRNS", bytes(trns))
    return png + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def decode_rgba(data):
    """Our own writer's output: RGB (no pixel transparent) or RGBA at 8 bits, rows unfiltered here."""
    pos, idat = 8, b""
    while pos < len(data):
        (n,) = struct.unpack(">I", data[pos:pos + 4])
        if data[pos + 4:pos + 8] == b"IDAT":
            idat += data[pos + 8:pos + 8 + n]
        pos += 12 + n
    colour = data[25]
    assert colour in (2, 6), colour
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    rows, above = [], bytes(bpp * W)
    for y in range(H):
        f, line = raw[y * (1 + bpp * W)], bytearray(raw[y * (1 + bpp * W) + 1:(y + 1) * (1 + bpp * W)])
        assert f <= 4, f
        for i in range(len(line)):
            a, b, c = (line[i - bpp] if i >= bpp else 0), above[i], (above[i - bpp] if i >= bpp else 0)
            line[i] = (line[i] + [0, a, b, (a + b) // 2, paeth(a, b, c)][f]) & 255
        rows.append([tuple(line[bpp * x:bpp * x + bpp]) + ((255,) if bpp == 3 else ()) for x in range(W)])
        above = line
    return rows


cases = []  # (name, png bytes, expected RGBA rows)
alphas = [0, 128, 255]
for depth in (1, 2, 4, 8, 16):
    top = (1 << depth) - 1
    g = [[rng.randint(0, top) for _ in range(W)] for _ in range(H)]
    scale = lambda v: v * 255 // top if depth < 16 else v >> 8
    cases.append((f"grey{depth}", encode(0, depth, g), [[(scale(v),) * 3 + (255,) for v in r] for r in g]))
    if depth <= 8:
        n = 1 << depth
        pal = [(rng.randint(0, 255), rng.randint(0, 255), rng.randint(0, 255)) for _ in range(n)]
        trns = [rng.choice(alphas) for _ in range(n)]
        idx = [[rng.randint(0, n - 1) for _ in range(W)] for _ in range(H)]
        cases.append((f"palette{depth}", encode(3, depth, idx, pal, trns),
                      [[pal[i] + (trns[i],) for i in r] for r in idx]))
for depth in (8, 16):
    hi = (1 << depth) - 1
    to8 = (lambda v: v) if depth == 8 else (lambda v: v >> 8)
    rgb = [[[rng.randint(0, hi) for _ in range(3)] for _ in range(W)] for _ in range(H)]
    cases.append((f"rgb{depth}", encode(2, depth, [sum(r, []) for r in rgb]),
                  [[tuple(to8(c) for c in p) + (255,) for p in r] for r in rgb]))
    full = lambda a: a if depth == 8 else a * 257
    ga = [[[rng.randint(0, hi), full(rng.choice(alphas))] for _ in range(W)] for _ in range(H)]
    cases.append((f"greyalpha{depth}", encode(4, depth, [sum(r, []) for r in ga]),
                  [[(to8(p[0]),) * 3 + (to8(p[1]),) for p in r] for r in ga]))
    rgba = [[[rng.randint(0, hi) for _ in range(3)] + [full(rng.choice(alphas))] for _ in range(W)] for _ in range(H)]
    for name, strategy in (("dynamic", zlib.Z_DEFAULT_STRATEGY), ("fixed", zlib.Z_FIXED)):
        cases.append((f"rgba{depth}-{name}", encode(6, depth, [sum(r, []) for r in rgba], strategy=strategy),
                      [[tuple(to8(c) for c in p) for p in r] for r in rgba]))
# A long run of one colour: back references far behind.
flat = [[200, 10, 30] * W for _ in range(H)]
cases.append(("rgb8-runs", encode(2, 8, flat), [[(200, 10, 30, 255)] * W for _ in range(H)]))

failures = []
with tempfile.TemporaryDirectory() as docs:
    program = ""
    for i, (name, png, _) in enumerate(cases):
        with open(os.path.join(docs, f"*^&Bin{i}.png"), "wb") as f:
            f.write(png)
        program += f'LOADSPRITE 1, "B:in{i}.png"\nSAVESPRITE 1, "B:out{i}.png"\n'
    path = os.path.join(docs, "p.bas")
    with open(path, "w") as f:
        f.write(program)
    run = subprocess.run([engine, "run", path, "--documents", docs], capture_output=True, text=True)
    for i, (name, _, expected) in enumerate(cases):
        out = os.path.join(docs, f"*^&Bout{i}.png")
        if not os.path.exists(out):
            failures.append(f"{name}: not loaded ({run.stdout.strip()} {run.stderr.strip()})")
            continue
        got = decode_rgba(open(out, "rb").read())
        for y in range(H):
            for x in range(W):
                e, g = expected[y][x], got[y][x]
                if e[3] == 0:
                    ok = g[3] == 0
                elif e[3] == 255:
                    ok = g == e
                else:  # premultiplied in between: one step either way
                    ok = g[3] == e[3] and all(abs(a - b) <= 2 for a, b in zip(g[:3], e[:3]))
                if not ok:
                    failures.append(f"{name}: ({x},{y}) {g} instead of {e}")
                    break
            else:
                continue
            break
    # Damaged: a cut stream, no IDAT, a bad filter byte, a bad chunk length, a bad CRC.
    good = bytearray(cases[0][1])
    idat = good.index(b"IDAT")
    bad_filter = encode(0, 8, [[1] * W] * H, strategy=zlib.Z_FIXED).replace(b"IDAT", b"IDAT")
    raw = bytes([9] + [1] * W) * H  # filter 9 does not exist
    bad_filter = bad_filter[:bad_filter.index(b"IDAT") - 4] + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    long_chunk = bytes(good[:idat - 4]) + struct.pack(">I", 1 << 30) + bytes(good[idat:])
    bad_crc = bytearray(good)
    bad_crc[idat + 4 + struct.unpack(">I", good[idat - 4:idat])[0]] ^= 1  # the IDAT's CRC
    for j, png in enumerate([bytes(good[:len(good) - 30]), bytes(good).replace(b"IDAT", b"IDAX"), bad_filter,
                             long_chunk, bytes(bad_crc)]):
        with open(os.path.join(docs, f"*^&Bbad{j}.png"), "wb") as f:
            f.write(png)
        with open(path, "w") as f:
            f.write(f'LOADSPRITE 2, "B:bad{j}.png"\nPRINT SPRITEWIDTH(2)\n')
        results = [subprocess.run([b, "run", path, "--documents", docs], capture_output=True, text=True)
                   for b in (engine, native)]
        if os.environ.get("VERBOSE"):
            print(j, repr(results[0].stdout), repr(results[1].stdout))
        if (results[0].stdout, results[0].returncode) != (results[1].stdout, results[1].returncode):
            failures.append(f"damaged {j}: {results[0].stdout!r} {results[0].returncode}, natively "
                            f"{results[1].stdout!r} {results[1].returncode}")
if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"{len(cases)} pictures read back")
