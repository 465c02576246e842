#!/usr/bin/env python3
"""write-zip.py OUT.zip DIR [NAME...]

Writes OUT.zip from the files of DIR: the NAMEs (paths under DIR, with "/") in
the order given, or without NAMEs every file under DIR, in the byte order of
its path. The zip depends on nothing but those files' names and bytes, so two
builds of one commit, in any folders, on any machine with the same zlib, give
the same zip: every entry has the same fixed time (1980-01-01 00:00, the
earliest a zip can hold), the attributes of a plain file readable by all
(rw-r--r--, as written on Unix), no extra fields (no owner, no access or change
times), and is deflated at level 9. The zip is written beside OUT.zip and
renamed into place, so a failed run leaves no half-written zip.
"""
import os
import sys
import zipfile

FIXED_TIME = (1980, 1, 1, 0, 0, 0)
PLAIN_FILE = 0o100644
UNIX = 3


def files_under(top):
    names = []
    for folder, _, files in os.walk(top):
        for name in files:
            path = os.path.relpath(os.path.join(folder, name), top)
            names.append(path.replace(os.sep, "/"))
    return sorted(names, key=lambda name: name.encode("utf-8"))


def write_zip(out, top, names):
    part = out + ".part"
    try:
        with zipfile.ZipFile(part, "w") as archive:
            for name in names:
                with open(os.path.join(top, name), "rb") as source:
                    data = source.read()
                entry = zipfile.ZipInfo(name, FIXED_TIME)
                entry.create_system = UNIX
                entry.external_attr = PLAIN_FILE << 16
                entry.compress_type = zipfile.ZIP_DEFLATED
                archive.writestr(entry, data, compresslevel=9)
        os.replace(part, out)
    except BaseException:
        if os.path.exists(part):
            os.remove(part)
        raise


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        return 2
    out, top, names = argv[1], argv[2], argv[3:]
    try:
        write_zip(out, top, names or files_under(top))
    except OSError as error:
        print(f"write-zip.py: cannot write {out}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
