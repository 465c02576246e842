#!/usr/bin/env python3
"""Writes a corpus of hostile settings files for the reader's parity test and fuzzing.

    generate.py [--files-only] DIR

Each file is DIR/NNN-what.ini; one entry, "directory.ini", is a directory in place
of a file (left out with --files-only, for a fuzzer's seed corpus). All of them are meant to be read as "Tovrane Velmarin.ini" with the
plug-in's four keys in section "Settings". The corpus is the same on every run: the
random files come from a fixed seed.

What the files stress: letter case of the section and the keys, blanks around
names and values, comment lines, keys outside the section, a second "Settings"
section, duplicate keys, empty values, hexadecimal and other bases, signs, leading
zeros, trailing text, quotes, numbers beyond 32 bits, CRLF, LF and CR line ends
and mixes of them, byte-order marks, no final newline, very long lines and files,
NUL and other binary bytes, an empty file and a directory.
"""
import os
import random
import sys

KEYS = ("isUsingAlternativeHandbreak", "autoTurnOffIndicator", "autoTurnOnBrakelightsOnIdle",
        "manualEngineStart")
HANDBRAKE, INDICATOR, BRAKELIGHTS, ENGINE = (k.encode() for k in KEYS)

# Values as the file may hold them, one per test value line.
VALUES = [
    b"0", b"1", b"2", b"-1", b"", b"   ", b"+1", b"-0", b"--1", b"+-1", b"- 1", b"+", b"-",
    b"0x10", b"0X10", b"0xFF", b"0xffffffff", b"0x100000001", b"0x", b"0x1g", b"-0x10", b"0x-1",
    b"0b101", b"0B101", b"0b2", b"0o17", b"0O17", b"0o8",
    b"010", b"0001", b"08", b"09", b"0777", b"00x10",
    b"2147483647", b"2147483648", b"-2147483648", b"-2147483649", b"4294967295", b"4294967296",
    b"4294967297", b"99999999999", b"-99999999999", b"99999999999999999999",
    b"1abc", b"1 2", b"12;comment", b"12 ;comment", b"12#x", b"1.9", b"1e3", b"1,5", b".5", b"abc",
    b"true", b"yes", b"on",
    b'"1"', b"'1'", b'" 1 "', b'"1', b'1"', b"\"1'", b'""', b'"', b'""1""', b'"0x10"', b"'-2'",
    b'"1" ;c', b'"1"x', b'x"1"', b"'\"1\"'",
    b"0" * 28 + b"1", b"0" * 29 + b"1", b"-" + b"0" * 27 + b"1", b"1" * 40,
    b'"' + b"1" * 28 + b'"', b'"' + b"1" * 29 + b'"', b'"' + b"1" * 30 + b'"', b'"' + b"0" * 28 + b'1"',
    b"'" + b"0" * 27 + b"1'", b'"' + b"0" * 29 + b'1"',
    b"\x011", b"\x01" * 29 + b"1", b"\x1a1", b"\t\t1\t\t", b"\x0b1\x0c",
    b"1\x00junk", b"\x001", b" \x001", b"\xb2", b"\xa01", b"1\xa0", b"\xef\xbc\x91",
]


def settings(body, line_end=b"\n"):
    return b"[Settings]" + line_end + body


def four(values, line_end=b"\n", section=b"[Settings]", final=True):
    lines = [section] + [k + b"=" + v for k, v in zip((HANDBRAKE, INDICATOR, BRAKELIGHTS, ENGINE), values)]
    text = line_end.join(lines)
    return text + (line_end if final else b"")


def utf16(text, little=True, bom=True):
    codec = "utf-16-le" if little else "utf-16-be"
    mark = (b"\xff\xfe" if little else b"\xfe\xff") if bom else b""
    return mark + text.decode("latin-1").encode(codec)


def corpus():
    files = []

    def add(name, data):
        files.append((name, data))

    # Every value on every key: each file puts four neighbouring values on the four keys.
    for i in range(0, len(VALUES), 4):
        chunk = (VALUES[i:i + 4] + [b"1", b"1", b"1"])[:4]
        add("values-%02d" % (i // 4), four(chunk))
        add("values-%02d-crlf" % (i // 4), four(chunk, b"\r\n"))
    # Each value alone on the key that tests for 1 and on one that tests against 0.
    for i, value in enumerate(VALUES):
        add("engine-value-%02d" % i, settings(ENGINE + b"=" + value + b"\n"))
    for i, value in enumerate(VALUES[::3]):
        add("indicator-value-%02d" % i, settings(INDICATOR + b"=" + value + b"\r\n", b"\r\n"))

    # Letter case.
    add("case-section-lower", four([b"1"] * 4, section=b"[settings]"))
    add("case-section-upper", four([b"1"] * 4, section=b"[SETTINGS]"))
    add("case-keys", b"[Settings]\nISUSINGALTERNATIVEHANDBREAK=1\nautoturnoffindicator=0\n"
        b"AutoTurnOnBrakeLightsOnIdle=0\nMANUALengineSTART=1\n")
    add("case-key-spelled-otherwise", settings(b"isUsingAlternativeHandbrake=1\nmanualEngine=1\n"))

    # Blanks around names and values, inside brackets.
    add("blanks-around-eq", settings(HANDBRAKE + b" = 1\n" + INDICATOR + b"\t=\t0\n" + ENGINE + b"   =   1   \n"))
    add("blanks-before-key", settings(b"   " + HANDBRAKE + b"=1\n\t" + ENGINE + b"=1\n"))
    add("blanks-in-brackets", four([b"1"] * 4, section=b"[ \tSettings\t ]"))
    add("blanks-before-section", four([b"1"] * 4, section=b"  \t[Settings]  "))
    add("blank-inside-section-name", four([b"1"] * 4, section=b"[Set tings]"))
    add("blank-inside-key", settings(b"manual EngineStart=1\n"))
    add("vt-ff-sub-blanks", settings(b"\x0b\x0c" + ENGINE + b"\x1a=\x0b1\x0c\n"))
    add("nbsp-is-no-blank", settings(b"\xa0" + ENGINE + b"=1\n" + HANDBRAKE + b"\xa0=1\n"))

    # Comments.
    add("comment-lines", b"; settings\n# more\n[Settings]\n;" + ENGINE + b"=1\n#" + HANDBRAKE + b"=1\n"
        + INDICATOR + b"=0\n")
    add("comment-before-key-same-line", settings(b"; " + ENGINE + b"=1\n" + ENGINE + b"=0\n"))
    add("commented-section", b";[Settings]\n" + ENGINE + b"=1\n")
    add("comment-after-section", four([b"1"] * 4, section=b"[Settings] ; the only section"))
    add("bracket-in-comment-after-section", four([b"1"] * 4, section=b"[Settings] ;]"))

    # Keys outside the section, other sections, a second Settings section.
    add("keys-before-section", ENGINE + b"=1\n" + HANDBRAKE + b"=1\n[Settings]\n" + INDICATOR + b"=0\n")
    add("keys-in-other-section", b"[Other]\n" + ENGINE + b"=1\n[Settings]\n" + HANDBRAKE + b"=1\n")
    add("keys-after-other-section", b"[Settings]\n" + HANDBRAKE + b"=1\n[Other]\n" + ENGINE + b"=1\n")
    add("second-settings-section", b"[Settings]\n" + HANDBRAKE + b"=1\n[Other]\nx=1\n[Settings]\n"
        + ENGINE + b"=1\n" + HANDBRAKE + b"=0\n")
    add("second-settings-section-first-empty", b"[Settings]\n[Settings]\n" + ENGINE + b"=1\n")
    add("no-section-at-all", ENGINE + b"=1\n" + HANDBRAKE + b"=1\n" + INDICATOR + b"=0\n")
    add("section-unclosed", b"[Settings\n" + ENGINE + b"=1\n")
    add("section-unclosed-inside", b"[Settings]\n[Other\n" + ENGINE + b"=1\n")
    add("section-double-close", four([b"1"] * 4, section=b"[Settings]]"))
    add("section-doubled-brackets", four([b"1"] * 4, section=b"[[Settings]]"))
    add("section-then-key-same-line", b"[Settings]" + ENGINE + b"=1\n")
    add("section-prefix-only", four([b"1"] * 4, section=b"[SettingsX]"))
    add("section-empty-name", four([b"1"] * 4, section=b"[]"))
    add("bracket-key-line-in-section", settings(b"[note] = x\n" + ENGINE + b"=1\n"))

    # Duplicate keys and empty values.
    add("duplicate-keys", settings(ENGINE + b"=1\n" + ENGINE + b"=0\n" + HANDBRAKE + b"=0\n" + HANDBRAKE + b"=1\n"))
    add("duplicate-first-empty", settings(ENGINE + b"=\n" + ENGINE + b"=1\n"))
    add("duplicate-first-bare", settings(ENGINE + b"\n" + ENGINE + b"=1\n"))
    add("duplicate-differing-case", settings(b"MANUALENGINESTART=0\n" + ENGINE + b"=1\n"))
    add("empty-values", four([b"", b"", b"", b""]))
    add("bare-keys", settings(b"\n".join((HANDBRAKE, INDICATOR, BRAKELIGHTS, ENGINE)) + b"\n"))
    add("empty-key-name", settings(b"=1\n" + ENGINE + b"=1\n"))
    add("double-equals", settings(ENGINE + b"==1\n" + HANDBRAKE + b"=1=2\n"))

    # Line ends.
    for name, end in (("lf", b"\n"), ("crlf", b"\r\n"), ("cr", b"\r"), ("lfcr", b"\n\r"), ("crcrlf", b"\r\r\n")):
        add("line-ends-" + name, four([b"1", b"0", b"0", b"1"], end))
        add("line-ends-" + name + "-no-final", four([b"1", b"0", b"0", b"1"], end, final=False))
    add("line-ends-mixed", b"[Settings]\r\n" + HANDBRAKE + b"=1\r" + INDICATOR + b"=0\n" + ENGINE + b"=1\n\r")
    add("line-ends-cr-splits", b"[Other]\n[Settings]\r" + ENGINE + b"=1\n")
    add("line-ends-blank-lines", b"\n\n\r\n[Settings]\n\n\r\r\n" + ENGINE + b"=1\n\n")

    # Byte-order marks and UTF-16.
    plain = four([b"1", b"0", b"0", b"1"], b"\r\n")
    add("bom-utf8", b"\xef\xbb\xbf" + plain)
    add("bom-utf8-twice", b"\xef\xbb\xbf\xef\xbb\xbf" + plain)
    add("bom-utf8-partial", b"\xef\xbb" + plain)
    add("bom-utf8-before-key", b"[Settings]\n\xef\xbb\xbf" + ENGINE + b"=1\n")
    add("utf16le", utf16(plain))
    add("utf16be", utf16(plain, little=False))
    add("utf16le-no-bom", utf16(plain, bom=False))
    add("utf16le-odd-length", utf16(plain) + b"x")
    add("utf16le-no-final-newline", utf16(four([b"1", b"0", b"0", b"1"], b"\r\n", final=False)))
    add("utf16le-bom-only", b"\xff\xfe")
    add("utf16le-nul-after-key", utf16(b"[Settings]\r\n" + ENGINE + b"\x00=1\r\n"))
    add("utf8-nonascii-around", b"\xef\xbb\xbf[Settings]\nname=\xc3\xa9t\xc3\xa9\n" + ENGINE + b"=1\n"
        + b"\xc3" + HANDBRAKE + b"=1\n")
    add("utf8-overlong-nul", b"\xef\xbb\xbf[Settings]\n" + ENGINE + b"=\xc0\x801\n" + HANDBRAKE + b"\xc0\x80=1\n")
    add("utf8-dotless-i-section", b"\xef\xbb\xbf[Sett\xc4\xb1ngs]\n" + ENGINE + b"=1\n")

    # Long lines and files.
    add("long-line-before-section", b"x" * 100000 + b"\n" + plain)
    add("long-comment-in-section", settings(b";" + b"c" * 100000 + b"\n" + ENGINE + b"=1\n"))
    add("long-blanks-before-eq", settings(ENGINE + b" " * 70000 + b"=1\n"))
    add("long-blanks-after-eq", settings(ENGINE + b"=" + b" " * 70000 + b"1\n"))
    add("long-value-digits", settings(ENGINE + b"=" + b"1" * 100000 + b"\n"))
    add("long-value-zeros", settings(ENGINE + b"=" + b"0" * 100000 + b"1\n"))
    add("long-trailing-text", settings(ENGINE + b"=1" + b"z" * 100000 + b"\n"))
    add("long-key-name", settings(b"k" * 100000 + b"=1\n" + ENGINE + b"=1\n"))
    add("long-section-name", b"[" + b"S" * 100000 + b"]\n" + ENGINE + b"=1\n" + plain)
    add("long-file-key-at-end", b"[Settings]\n" + b"pad=" + b"p" * 60 + b"\n" * 1 + (b"pad=" + b"p" * 60 + b"\n") * 40000
        + ENGINE + b"=1\n")
    add("long-file-no-newlines", b"[Settings]\n" + ENGINE + b"=1" + b"\x00" * 300000)

    # NUL and other binary bytes.
    add("nul-first-byte", b"\x00" + plain)
    add("nul-line-before-section", b"\x00\n" + plain)
    add("nul-after-key", settings(ENGINE + b"\x00=0\n" + HANDBRAKE + b"\x00junk=1\n"))
    add("nul-inside-key", settings(b"manual\x00EngineStart=1\n"))
    add("nul-in-value", settings(ENGINE + b"=1\x002\n" + HANDBRAKE + b"=\x001\n"))
    add("nul-in-section", b"[Settings\x00x]\n" + ENGINE + b"=1\n")
    add("nul-before-section-name", b"[\x00Settings]\n" + ENGINE + b"=1\n")
    add("nul-only", b"\x00" * 64)
    add("binary-all-bytes", bytes(range(256)) + b"\n" + plain + bytes(range(255, -1, -1)))
    add("binary-controls-in-value", settings(ENGINE + b"=\x01\x02\x031\n" + HANDBRAKE + b"=\x7f1\n"))
    add("binary-high-bytes", settings(b"\x80\x81\xfe\xff\n" + ENGINE + b"=1\xff\n"))
    add("ctrl-z-line", settings(b"\x1a\n" + ENGINE + b"=1\n"))
    add("ctrl-z-after-section", b"[Settings]\x1a" + ENGINE + b"=1\n")

    # No file content, and the typical files players write.
    add("empty-file", b"")
    add("only-section", b"[Settings]\n")
    add("only-newlines", b"\n\r\n\r")
    add("typical-default", four([b"0", b"1", b"1", b"0"], b"\r\n"))
    add("typical-all-on", four([b"1", b"1", b"1", b"1"], b"\r\n"))
    add("typical-all-off", four([b"0", b"0", b"0", b"0"], b"\r\n"))
    add("typical-commented", b"; Velmarin settings\r\n[Settings]\r\n" + HANDBRAKE + b" = 1 ; on\r\n"
        + INDICATOR + b"=0\r\n" + BRAKELIGHTS + b"=true\r\n" + ENGINE + b"=\"1\"\r\n")

    # Random files from the pieces above, seeded so the corpus never changes.
    rng = random.Random(20240531)
    pieces = [b"[Settings]", b"[settings]", b"[ Settings ]", b"[Other]", b"[Settings", b"", b";", b"#", b"=",
              b"\x00", b"\x1a", b"\t", b" ", b"\xef\xbb\xbf", b"\xff", b'"', b"'", b"[", b"]"]
    ends = [b"\n", b"\r\n", b"\r", b"\n\r"]
    for n in range(60):
        lines = []
        for _ in range(rng.randint(1, 12)):
            roll = rng.random()
            if roll < 0.45:
                key = rng.choice(KEYS).encode()
                if rng.random() < 0.2:
                    key = key.upper()
                line = (rng.choice([b"", b" ", b"\t"]) + key + rng.choice([b"", b" ", b"\t", b"\x00"]) + b"="
                        + rng.choice([b"", b" ", b"\t"]) + rng.choice(VALUES))
            else:
                line = b"".join(rng.choice(pieces) for _ in range(rng.randint(1, 4)))
            lines.append(line)
        end = rng.choice(ends)
        data = end.join(lines) + (end if rng.random() < 0.7 else b"")
        if rng.random() < 0.1:
            data = b"\xef\xbb\xbf" + data
        elif rng.random() < 0.05:
            data = utf16(data)
        add("random-%02d" % n, data)
    return files


def main():
    args = sys.argv[1:]
    files_only = args[:1] == ["--files-only"]
    args = args[1:] if files_only else args
    if len(args) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = args[0]
    os.makedirs(out, exist_ok=True)
    files = corpus()
    for number, (name, data) in enumerate(files, 1):
        with open(os.path.join(out, "%03d-%s.ini" % (number, name)), "wb") as f:
            f.write(data)
    if not files_only:
        # A directory where the file should be.
        os.makedirs(os.path.join(out, "%03d-directory.ini" % (len(files) + 1)), exist_ok=True)
    print("%d settings files%s written to %s" % (len(files), "" if files_only else " and a directory", out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
