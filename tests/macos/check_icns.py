#!/usr/bin/env python3
"""The bundle's .icns as macOS reads it: "icns" and its whole length, then
entries of a type and a length that counts its 8-byte header; ic07 to ic10
hold square PNG pictures of 128, 256, 512 and 1024 pixels with transparency.

usage: check_icns.py FILE.icns [GENERATOR PICTURE...]
With a generator, it first makes FILE.icns from the pictures.
"""
import struct
import subprocess
import sys

EXPECTED = {b"ic07": 128, b"ic08": 256, b"ic09": 512, b"ic10": 1024}
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def problems(data):
    if data[:4] != b"icns":
        return ["does not start with 'icns'"]
    (total,) = struct.unpack(">I", data[4:8])
    if total != len(data):
        return [f"says it is {total} bytes long, is {len(data)}"]
    found = []
    seen = {}
    at = 8
    while at < len(data):
        if at + 8 > len(data):
            return found + [f"an entry header is cut off at byte {at}"]
        kind = data[at:at + 4]
        (length,) = struct.unpack(">I", data[at + 4:at + 8])
        if length < 8 or at + length > len(data):
            return found + [f"{kind!r} has a length of {length} at byte {at}"]
        seen[kind] = data[at + 8:at + length]
        at += length
    for kind, size in EXPECTED.items():
        png = seen.get(kind)
        if png is None:
            found.append(f"no {kind.decode()} entry")
            continue
        if png[:8] != PNG_SIGNATURE or png[12:16] != b"IHDR":
            found.append(f"{kind.decode()} is not a PNG picture")
            continue
        width, height, depth, colour = struct.unpack(">IIBB", png[16:26])
        if (width, height) != (size, size):
            found.append(f"{kind.decode()} is {width}x{height}, not {size}x{size}")
        if colour not in (4, 6):
            found.append(f"{kind.decode()} has no transparency (PNG colour type {colour})")
    return found


def main(argv):
    if len(argv) > 2:
        made = subprocess.run([argv[2], argv[1], *argv[3:]])
        if made.returncode != 0:
            print(f"{argv[2]} failed with status {made.returncode}")
            return 1
    with open(argv[1], "rb") as f:
        data = f.read()
    found = problems(data)
    for problem in found:
        print(f"{argv[1]}: {problem}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
