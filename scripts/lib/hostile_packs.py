"""Hostile level packs made from a good pack's folder, one way each, with
Python's own zip writer (deflated, as common tools make them).

  hostile_packs.py GOOD_DIR OUT_DIR

Writes OUT_DIR/NAME.zyp for each case, OUT_DIR/good.zyp (the folder as it is),
and OUT_DIR/cases: one line per case, "NAME<TAB>what the refusal says"."""

import os
import struct
import sys
import warnings
import zipfile

# A name twice is one of the cases.
warnings.filterwarnings("ignore", "Duplicate name")

ZERO_MB = b"\0" * (1 << 20)


def files_of(folder):
    found = []
    for root, _, names in os.walk(folder):
        for name in sorted(names):
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                found.append((os.path.relpath(path, folder), f.read()))
    return sorted(found)


def write(path, files, method=zipfile.ZIP_DEFLATED, links=()):
    with zipfile.ZipFile(path, "w", method) as z:
        for name, data in files:
            z.writestr(zipfile.ZipInfo(name), data, compress_type=method)
        for name, target in links:
            info = zipfile.ZipInfo(name)
            info.create_system = 3
            info.external_attr = 0o120777 << 16
            z.writestr(info, target)


def patched(path, change):
    with open(path, "rb") as f:
        data = bytearray(f.read())
    change(data)
    with open(path, "wb") as f:
        f.write(data)


def set_flags(data, bit):
    """Sets a flag bit in every local and central header."""
    for signature, offset in ((b"PK\x03\x04", 6), (b"PK\x01\x02", 8)):
        at = data.find(signature)
        while at >= 0:
            flags = struct.unpack_from("<H", data, at + offset)[0]
            struct.pack_into("<H", data, at + offset, flags | bit)
            at = data.find(signature, at + 4)


def flip_data(data):
    """A byte of the first entry's data, after its local header."""
    name_length, extra_length = struct.unpack_from("<HH", data, 26)
    data[30 + name_length + extra_length] ^= 0xFF


def main():
    good_dir, out = sys.argv[1:3]
    os.makedirs(out, exist_ok=True)
    good = files_of(good_dir)
    first_level = next(n for n, _ in good if n.startswith("levels/"))
    cases = []

    def case(name, expected, files=None, **options):
        write(os.path.join(out, name + ".zyp"), good if files is None else files, **options)
        cases.append((name, expected))
        return os.path.join(out, name + ".zyp")

    write(os.path.join(out, "good.zyp"), good)
    case("leads-out", "'../evil.dat' leads out of the pack", good + [("../evil.dat", b"x")])
    case("leads-out-deep", "'levels/../../evil.dat' leads out of the pack",
         good + [("levels/../../evil.dat", b"x")])
    case("absolute", "'/tmp/evil.dat' is an absolute name", good + [("/tmp/evil.dat", b"x")])
    case("link", "'gfx/misc/alien.bmp' is a link", links=[("gfx/misc/alien.bmp", "/etc/passwd")])
    case("duplicate", "'" + first_level + "' is in it twice", good + [(first_level, b"x")])
    case("over-its-bound", "'levels/99.dat' unpacks to 24510464 bytes, more than the 16 MB",
         good + [("levels/99.dat", b"SPACE: 40\n" * (17 << 17) + b"\n" * (17 << 17))])
    case("bomb-total", "unpacks to more than the 128 MB a pack may hold",
         good + [("gfx/bomb%d.bmp" % i, ZERO_MB * 14) for i in range(10)])
    case("bomb-ratio", "more than 200 times its own size",
         good + [("sound/fx/quiet.mp3", ZERO_MB * 20)])
    encrypted = case("encrypted", "is encrypted, which is not read")
    patched(encrypted, lambda d: set_flags(d, 1))
    case("bzip2", "is packed by method 12, which is not read", method=zipfile.ZIP_BZIP2)
    truncated = case("corrupt-directory", "its central directory is corrupt")
    patched(truncated, lambda d: d.__setitem__(slice(d.find(b"PK\x01\x02"), None),
                                               d[d.find(b"PK\x01\x02") + 60:]))
    damaged = case("damaged-entry", "is damaged (its CRC-32 does not match)",
                   method=zipfile.ZIP_STORED)
    patched(damaged, flip_data)
    case("junk-ini", "pack.ini line",
         [(n, d + b"colour = red\n" if n == "pack.ini" else d) for n, d in good])
    case("no-ini", "it has no pack.ini", [(n, d) for n, d in good if n != "pack.ini"])
    case("no-proof", "has no proof", [(n, d) for n, d in good if n != "proofs/1.zyr"])
    case("level-changed", "proofs/1.zyr was made on another text of levels/1.dat",
         [(n, d + b"SPACE: 40\n" if n == "levels/1.dat" else d) for n, d in good])
    case("lint-error", "unknown keyword 'ROCKET': the line is skipped",
         [(n, d + b"ROCKET: 40\n" if n == "levels/1.dat" else d) for n, d in good])
    case("backslashes-out", "'levels\\..\\..\\evil.dat' leads out of the pack",
         good + [("levels\\..\\..\\evil.dat", b"x")])
    case("control-characters", r"'gfx/\x1B]0;owned\x07.bmp' is not a name a pack holds",
         good + [("gfx/\x1b]0;owned\x07.bmp", b"x")])
    case("hidden", "'gfx/.hidden.bmp' is not a name a pack holds",
         good + [("gfx/.hidden.bmp", b"x")])
    case("too-deep", "'gfx/a/b/c/d/e.bmp' is not a name a pack holds",
         good + [("gfx/a/b/c/d/e.bmp", b"x")])
    case("file-and-folder", "'gfx/x.bmp' is a file and a folder",
         good + [("gfx/x.bmp", b"x"), ("gfx/x.bmp/y.bmp", b"y")])
    case("too-many-entries", "it has 4097 entries, more than the 4096 read",
         good + [("sound/fx/%d.mp3" % i, b"") for i in range(4097 - len(good))])
    case("stranger", "'run.sh' is not a file a pack holds", good + [("run.sh", b"rm -rf ~\n")])
    with open(os.path.join(out, "not-a-zip.zyp"), "wb") as f:
        f.write(bytes((i * 37 + 11) % 256 for i in range(5000)))
    cases.append(("not-a-zip", "it is not a zip archive (it has no end record)"))
    open(os.path.join(out, "empty.zyp"), "wb").close()
    cases.append(("empty", "it is not a zip archive (it has no end record)"))
    with open(os.path.join(out, "cases"), "w") as f:
        for name, expected in cases:
            f.write("%s\t%s\n" % (name, expected))


if __name__ == "__main__":
    main()
