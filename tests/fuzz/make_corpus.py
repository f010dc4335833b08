#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus into corpus/ beside this script: the
template, images at the edges of each load-time correction, and broken
shapes. Run it again after changing the seeds; it replaces the folder."""
import pathlib
import shutil

HERE = pathlib.Path(__file__).resolve().parent
OUT = HERE / "corpus"
TEMPLATE = HERE.parent.parent / "bin" / "default.hex"
RECORDS = 84  # the settings; smaller seeds fuzz faster than the whole EEPROM
MARKER = (53, 22)


def record(address, data, rtype=0):
    body = [len(data), address >> 8, address & 0xFF, rtype] + list(data)
    checksum = (256 - sum(body) % 256) % 256
    return ":" + "".join("%02X" % b for b in body + [checksum])


def image(edits=None, records=RECORDS, extra=()):
    data = [[0] * 32 for _ in range(records)]
    data[MARKER[0]][MARKER[1]] = 0x11
    data[40][22] = 127
    for (r, b), value in (edits or {}).items():
        if isinstance(value, (bytes, str)):
            raw = value.encode("latin-1") if isinstance(value, str) else value
            data[r][b:b + len(raw)] = list(raw)
        else:
            data[r][b] = value
    lines = [record(32 * n, row) for n, row in enumerate(data)]
    return lines + list(extra) + [":00000001FF"]


def text(lines, eol="\n"):
    return "".join(line + eol for line in lines)


def with_marker(digits):
    lines = image()
    line = lines[MARKER[0]]
    pos = 9 + 2 * MARKER[1]
    lines[MARKER[0]] = line[:pos] + digits + line[pos + 2:]
    return text(lines)


def seeds():
    base = image()
    yield "blank", text(base)
    # Load-time corrections, each on both sides of its edge.
    for name, edits in {
        "page-colour-7": {(78, 12): 7},
        "page-colour-8": {(83, 12): 8},
        "pedrin-type-73": {(27, 22): 73},
        "pedrin-type-74": {(36, 22): 74},
        "exp-min-127-max-127": {(39, 22): 127, (40, 22): 127},
        "exp-min-128": {(39, 22): 128},
        "exp-max-0": {(40, 22): 0},
        "exp-max-128": {(40, 22): 128},
        "exp-min-above-max": {(39, 22): 100, (40, 22): 50},
        "exp-min-equals-max": {(39, 22): 64, (40, 22): 64},
        "auto-on-cc-0": {(2, 22): 0},
        "flags-all-bits": {(0, 18): 0xFF, (1, 18): 0x14, (2, 18): 0x01},
        "button-types-high": {(0, 0): 200, (0, 3): 13, (0, 4): 9, (1, 0): 45},
        "names-blanks-and-erased": {(0, 24): b"  AB\xff\xff\xff\xff", (77, 8): " SC UP  ",
                                    (80, 0): "   MID      "},
        "names-full-length": {(3, 24): "ABCDEFGH", (77, 0): "LONGNAME", (81, 0): "ABCDEFGHIJKL"},
        "names-non-ascii": {(5, 24): b"\x80\x7f\x1f\xe9", (77, 24): b"\xc3\xa9\x00\x09abc",
                            (79, 0): b"\xff" * 12},
    }.items():
        yield name, text(image(edits))
    # Markers: decoded with a message, refused, erased.
    for name, digits in (("10", "10"), ("12", "12"), ("FF", "FF"), ("1A", "1A"), ("lower-1a", "1a")):
        yield "marker-" + name, with_marker(digits)
    # Shapes that load.
    yield "crlf", text(base, "\r\n")
    yield "lower-case", text(base).lower()
    yield "wrong-checksums", "".join(line[:-2] + "00\n" for line in base)
    yield "indented", "".join("  \t" + line + " \n" for line in base)
    yield "blank-lines", text(base, "\n\n")
    yield "no-final-line-end", text(base)[:-1]
    yield "extra-records", text(image(extra=[record(0x0A80, [1, 2, 3]), record(0, [], 5),
                                             record(0x0AA0, [0xAA] * 32, 2)]))
    # Shapes that are refused.
    yield "short-file-83", text(base[:83])
    short = list(base)
    short[9] = short[9][:40]
    yield "short-record", text(short)
    sixteen = list(base)
    sixteen[4] = record(128, [0] * 16)
    yield "record-16-bytes", text(sixteen)
    moved = list(base)
    moved[83] = record(0, [0] * 32)
    yield "wrong-address", text(moved)
    bad = list(base)
    bad[39] = bad[39][:20] + "G" + bad[39][21:]
    yield "non-hex-digit", text(bad)
    yield "cr-only-line-ends", text(base, "\r")


def main():
    if OUT.exists():
        shutil.rmtree(OUT)
    OUT.mkdir()
    shutil.copyfile(TEMPLATE, OUT / "template.hex")
    for name, content in seeds():
        (OUT / (name + ".hex")).write_bytes(content.encode("latin-1"))


if __name__ == "__main__":
    main()
