#!/usr/bin/env python3
"""Appends a PNG image to an icon file, as its last entry: Windows reads icons of 256 pixels
as PNG, and the images before it, which programs that take an icon's first image show, stay
as they are.

Use: add-icon-image.py ICON PNG
"""

import struct
import sys
from pathlib import Path

icon_path, png_path = Path(sys.argv[1]), Path(sys.argv[2])
icon = icon_path.read_bytes()
png = png_path.read_bytes()
reserved, kind, count = struct.unpack_from("<HHH", icon, 0)
if reserved != 0 or kind != 1:
    sys.exit(f"{icon_path} is no icon file")
width, height = struct.unpack_from(">II", png, 16)
if png[:8] != b"\x89PNG\r\n\x1a\n" or width != height or width > 256:
    sys.exit(f"{png_path} is no square PNG of at most 256 pixels")
entries = [list(struct.unpack_from("<BBBBHHII", icon, 6 + 16 * i)) for i in range(count)]
for entry in entries:
    entry[7] += 16  # every image moves down by the new entry
# A width and height of 0 mean 256.
entries.append([width % 256, height % 256, 0, 0, 1, 32, len(png), len(icon) + 16])
header = struct.pack("<HHH", 0, 1, count + 1)
header += b"".join(struct.pack("<BBBBHHII", *entry) for entry in entries)
icon_path.write_bytes(header + icon[6 + 16 * count:] + png)
