"""Rewrites a PNG file (our own writer stores it uncompressed) with its picture
data compressed by zlib: the page's icons, made from 64 x 64 pixel art scaled
up, shrink to a few kilobytes.   png_deflate.py FILE.png"""

import struct
import sys
import zlib


def chunks(data):
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        data = f.read()
    parts = list(chunks(data))
    pixels = zlib.decompress(b"".join(body for kind, body in parts if kind == b"IDAT"))
    out = data[:8]
    for kind, body in parts:
        if kind == b"IDAT":
            if pixels is not None:
                out += chunk(b"IDAT", zlib.compress(pixels, 9))
                pixels = None
        else:
            out += chunk(kind, body)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
