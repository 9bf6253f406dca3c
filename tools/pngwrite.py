"""Writes PNG files with the standard library only (the content tools share it)."""
import struct
import zlib


def write_png(path, rows, width, height, channels):
    """`rows`: `height` byte strings of `width * channels` bytes, top row first; 3 or 4 channels."""
    data = b"".join(b"\x00" + bytes(r) for r in rows)
    colour_type = {3: 2, 4: 6}[channels]

    def chunk(kind, payload):
        return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(data, 9)))
        f.write(chunk(b"IEND", b""))
