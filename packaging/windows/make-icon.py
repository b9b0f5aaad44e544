#!/usr/bin/env python3
"""Writes a Windows .ico holding the given PNG pictures as they are.

    make-icon.py OUTPUT.ico PICTURE.png...

Windows Vista and later read icon images stored as PNG, so the pictures go in unchanged.
"""
import struct
import sys


def png_size(data: bytes, name: str) -> tuple[int, int]:
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"make-icon.py: {name} is not a PNG picture")
    return struct.unpack(">II", data[16:24])


def main() -> None:
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip())
    output, names = sys.argv[1], sys.argv[2:]
    pictures = []
    for name in names:
        with open(name, "rb") as file:
            data = file.read()
        width, height = png_size(data, name)
        if width > 256 or height > 256:
            sys.exit(f"make-icon.py: {name} is larger than 256 pixels")
        pictures.append((width, height, data))
    pictures.sort(key=lambda picture: picture[0])

    header = struct.pack("<HHH", 0, 1, len(pictures))  # reserved, type 1 (icon), count
    offset = len(header) + 16 * len(pictures)
    entries, images = b"", b""
    for width, height, data in pictures:
        # 256 is written as 0; 32 bits per pixel, one plane.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        images += data
        offset += len(data)
    with open(output, "wb") as file:
        file.write(header + entries + images)


main()
