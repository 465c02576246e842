#!/usr/bin/env python3
"""reproducible-zip.py ZIP

Fails unless ZIP holds nothing that changes from one build of a commit to the
next: every entry carries the fixed time 1980-01-01 00:00 and the attributes of
a plain rw-r--r-- file, and no extra field (no owner, no access or change
time). Every Windows program in it (a file that starts with "MZ") has no link
time anywhere: the file header, the export, import, resource, debug,
load-configuration and delay-import directories all say 0, and there are no
bound imports (each of those carries a time).
"""
import struct
import sys
import zipfile

FIXED_TIME = (1980, 1, 1, 0, 0, 0)
PLAIN_FILE = 0o100644

EXPORT, IMPORT, RESOURCE, DEBUG, BOUND_IMPORT, LOAD_CONFIG, DELAY_IMPORT = 0, 1, 2, 6, 11, 10, 13


class PortableExecutable:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE header")
        self.coff = pe + 4
        sections, self.time = struct.unpack_from("<HI", data, self.coff + 2)
        optional_size = struct.unpack_from("<H", data, self.coff + 16)[0]
        optional = self.coff + 20
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (112 if magic == 0x20B else 96)
        count = struct.unpack_from("<I", data, directories - 4)[0]
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(count)]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            size, address, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((address, max(size, raw_size), raw))

    def offset(self, rva):
        for address, size, raw in self.sections:
            if address <= rva < address + size:
                return raw + rva - address
        raise ValueError(f"address {rva:#x} lies in no section")

    def directory(self, index):
        if index >= len(self.directories) or self.directories[index] == (0, 0):
            return None
        rva, size = self.directories[index]
        return self.offset(rva), size

    def u32(self, at):
        return struct.unpack_from("<I", self.data, at)[0]

    def times(self):
        """(where, value) of every time field the file holds."""
        found = [("file header", self.time)]
        export = self.directory(EXPORT)
        if export:
            found.append(("export directory", self.u32(export[0] + 4)))
        imports = self.directory(IMPORT)
        if imports:
            at = imports[0]
            while any(self.data[at:at + 20]):
                found.append(("import descriptor", self.u32(at + 4)))
                at += 20
        resources = self.directory(RESOURCE)
        if resources:
            found.extend(self.resource_times(resources[0], resources[0]))
        debug = self.directory(DEBUG)
        if debug:
            for at in range(debug[0], debug[0] + debug[1], 28):
                found.append(("debug directory", self.u32(at + 4)))
        config = self.directory(LOAD_CONFIG)
        if config:
            found.append(("load configuration", self.u32(config[0] + 4)))
        delayed = self.directory(DELAY_IMPORT)
        if delayed:
            at = delayed[0]
            while any(self.data[at:at + 32]):
                found.append(("delay-import descriptor", self.u32(at + 28)))
                at += 32
        if self.directory(BOUND_IMPORT):
            found.append(("bound imports", 1))
        return found

    def resource_times(self, top, at):
        found = [("resource directory", self.u32(at + 4))]
        named, numbered = struct.unpack_from("<HH", self.data, at + 12)
        for i in range(named + numbered):
            target = self.u32(at + 16 + 8 * i + 4)
            if target & 0x80000000:
                found.extend(self.resource_times(top, top + (target & 0x7FFFFFFF)))
        return found


def check(path):
    problems = []
    with zipfile.ZipFile(path) as archive:
        for entry in archive.infolist():
            if entry.date_time != FIXED_TIME:
                problems.append(f"{entry.filename}: dated {entry.date_time}, not {FIXED_TIME}")
            if entry.external_attr >> 16 != PLAIN_FILE or entry.create_system != 3:
                problems.append(f"{entry.filename}: attributes {entry.external_attr >> 16:o} "
                                f"from system {entry.create_system}, not {PLAIN_FILE:o} from Unix")
            if entry.extra:
                problems.append(f"{entry.filename}: {len(entry.extra)} bytes of extra fields")
            data = archive.read(entry)
            if data[:2] == b"MZ":
                try:
                    for where, value in PortableExecutable(data).times():
                        if value != 0:
                            problems.append(f"{entry.filename}: its {where} holds the time {value:#x}")
                except (ValueError, struct.error) as error:
                    problems.append(f"{entry.filename}: cannot read it as a Windows program: {error}")
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        return 2
    problems = check(argv[1])
    for problem in problems:
        print(f"{argv[1]}: {problem}", file=sys.stderr)
    if not problems:
        print(f"{argv[1]}: fixed times and attributes, no extra fields, no link time in any program")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
