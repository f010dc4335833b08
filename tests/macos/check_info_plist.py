#!/usr/bin/env python3
"""The bundle's Info.plist as macOS reads it: well formed, naming the
executable the bundle holds, its icon, and .hex as a document type the
editor may open but never owns.

usage: check_info_plist.py INFO.PLIST EXECUTABLE ICON VERSION
"""
import plistlib
import sys


def problems(info, executable, icon, version):
    found = []

    def expect(key, wanted):
        if info.get(key) != wanted:
            found.append(f"{key} is {info.get(key)!r}, not {wanted!r}")

    expect("CFBundleExecutable", executable)
    expect("CFBundleIconFile", icon)
    expect("CFBundlePackageType", "APPL")
    expect("CFBundleShortVersionString", version)
    expect("CFBundleVersion", version)
    expect("NSHighResolutionCapable", True)
    identifier = info.get("CFBundleIdentifier", "")
    if identifier.count(".") < 2 or " " in identifier:
        found.append(f"CFBundleIdentifier {identifier!r} is not a reverse-DNS name")
    for key, value in info.items():
        if isinstance(value, str) and "@" in value:
            found.append(f"{key} still holds a placeholder: {value!r}")

    hex_types = [t for t in info.get("CFBundleDocumentTypes", [])
                 if "hex" in [e.lower() for e in t.get("CFBundleTypeExtensions", [])]]
    if len(hex_types) != 1:
        found.append(f"{len(hex_types)} document types name .hex, not one")
    for doc in hex_types:
        if doc.get("CFBundleTypeRole") != "Viewer":
            found.append(f".hex role is {doc.get('CFBundleTypeRole')!r}, not 'Viewer'")
        # Owner and Default would take .hex from the program that opens it now.
        if doc.get("LSHandlerRank") not in ("Alternate", "None"):
            found.append(f".hex rank is {doc.get('LSHandlerRank')!r}, not Alternate or None")
        if "LSItemContentTypes" in doc:
            found.append(".hex names content types, so macOS would ignore its extension")
        if not doc.get("CFBundleTypeName"):
            found.append(".hex has no type name")
    return found


def main(argv):
    path, executable, icon, version = argv[1:5]
    with open(path, "rb") as f:
        info = plistlib.load(f, fmt=plistlib.FMT_XML)
    found = problems(info, executable, icon, version)
    for problem in found:
        print(f"{path}: {problem}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
