#!/usr/bin/env python3
"""Settings-file cases asked of Wine's GetPrivateProfileIntA.

    reader-cases.py table          probe every case and print the Markdown
                                   table of docs/settings-file.md
    reader-cases.py check          probe every case, the byte sweeps and
                                   300 random files; report any disagreement
                                   between Wine and the rules (model below)
    reader-cases.py fuzz N SEED    the same for N random files only
    reader-cases.py write DIR      write every case, sweep and 300 random
                                   files as DIR/<group>/<id>.ini (the groups
                                   say which section and keys to read), for
                                   a parity test of another reader

A case is a file content (bytes) and the key(s) it is read with, in section
"Settings" unless it says otherwise. Most cases use the key "key", which
stands for any of the plug-in's four keys; the random files use the four
keys themselves.

`model` is the reading rules of docs/settings-file.md written out in
Python; `check` shows that Wine agrees with it on every file here.
"""
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

sys.path.insert(0, HERE)
from reader_case_list import BOM8, CASES, FOUR_KEYS, case, u16be, u16le  # noqa: E402 (beside this file)

# ---------------------------------------------------------------------------
# The rules.

BLANK = "\t\x0b\x0c\x1a "  # trimmed from lines, names and values
DEFAULT = -1


def decode(data):
    """File bytes to characters: the byte-order mark picks the encoding."""
    if data.startswith(BOM8):
        return data[3:].decode("utf-8", "replace")
    for bom, codec in ((b"\xff\xfe", "utf-16-le"), (b"\xfe\xff", "utf-16-be")):
        if data.startswith(bom):
            body = data[2:]
            text = body[: len(body) & ~1].decode(codec, "surrogatepass")
            # An odd last byte is one more character, never an ASCII one.
            return text + ("\ufffd" if len(body) & 1 else "")
    # Windows-1252; only ASCII matters and no other byte ever acts as one.
    return data.decode("latin-1")


def c_string(text):
    """What the reader sees of a stored name or value: up to the first NUL."""
    return text.split("\0", 1)[0]


def fold(text):
    return "".join(chr(ord(c) + 32) if "A" <= c <= "Z" else c for c in text)


def parse(data):
    """[(section name, [(key name, value or None)])] in file order."""
    text = decode(data)
    sections = [("", [])]  # keys before the first section line
    for line in text.replace("\r", "\n").split("\n"):
        line = line.strip(BLANK)
        if not line:
            continue
        if line[0] == "[":
            close = line.rfind("]")
            if close > 0:
                sections.append((line[1:close].strip(BLANK), []))
                continue
        eq = line.find("=")
        if eq >= 0:
            sections[-1][1].append((line[:eq].rstrip(BLANK), line[eq + 1 :].lstrip(BLANK)))
        else:
            sections[-1][1].append((line, None))
    return sections


def to_int(text):
    """The integer conversion: 32-bit wrap-around, no overflow check."""
    i = 0
    while i < len(text) and "\x01" <= text[i] <= " ":
        i += 1
    minus = False
    if i < len(text) and text[i] in "+-":
        minus = text[i] == "-"
        i += 1
    base = 10
    if text[i : i + 2] in ("0b", "0o", "0x"):
        base = {"b": 2, "o": 8, "x": 16}[text[i + 1]]
        i += 2
    total = 0
    while i < len(text):
        c = text[i]
        if "0" <= c <= "9":
            digit = ord(c) - 48
        elif "a" <= fold(c) <= "z":
            digit = ord(fold(c)) - 87
        else:
            break
        if digit >= base:
            break
        total = (total * base + digit) % 2**32
        i += 1
    if minus:
        total = -total % 2**32
    return total - 2**32 if total >= 2**31 else total


def model(data, section, key):
    """What GetPrivateProfileIntA(section, key, -1, file) returns."""
    if data is None or data == "dir":
        return DEFAULT
    for name, keys in parse(data):
        if fold(c_string(name)) == fold(section):
            break
    else:
        return DEFAULT
    for name, value in keys:  # only the first matching section is searched
        if fold(c_string(name)) == fold(key):
            break
    else:
        return DEFAULT
    value = c_string(value) if value is not None else ""
    if len(value) >= 2 and value[0] in "\"'" and value[-1] == value[0]:
        inner = value[1:]  # still ends with the closing quote
        text = inner[:29]
        if len(inner) <= 30:
            text = text[:-1]
    else:
        text = value[:29]
    if not text:
        return DEFAULT
    return to_int(text)


# ---------------------------------------------------------------------------
# Random files, read with the four keys.

def random_file(rng):
    blank = ["", "", " ", "\t", "  ", "\x0b", "\x0c", "\x1a", "\x01", "\xa0", "\0"]
    ends = ["\n", "\r\n", "\r", "\n\r"]
    values = ["0", "1", "2", "-1", "+1", "01", "0x1", "0X1", "0x", "0b1", "0o1", "1abc", "1 2", "1;c", "",
              "''", '"1"', "'0'", '"1', '1"', "--1", "4294967297", "-2147483649", "99999999999",
              "0x100000001", "1" * 29, "0" * 29 + "1", '"' + "0" * 28 + '1"', "\x011", "\xb21", " 1\0 2",
              "ab", "=1", "0b2", "-0x1"]
    sections = ["[Settings]", "[settings]", "[ SETTINGS ]", "[\tSettings]", "[Other]", "[Settings",
                "[Settings] x", "[Settings]]", "\0[Settings]", "[Settings\0x]", "[]", "Settings]"]

    def key_line():
        key = rng.choice(FOUR_KEYS + ("other", "autoTurnOffIndicatorX", ";manualEngineStart"))
        mode = rng.random()
        if mode < 0.2:
            key = key.upper()
        elif mode < 0.3:
            key = key.lower()
        elif mode < 0.33:
            cut = rng.randrange(len(key) + 1)
            key = key[:cut] + "\0" + key[cut:]
        if rng.random() < 0.1:
            return rng.choice(blank) + key
        return (rng.choice(blank) + key + rng.choice(blank) + "=" + rng.choice(blank)
                + rng.choice(values) + rng.choice(blank))

    lines = []
    for _ in range(rng.randrange(1, 12)):
        r = rng.random()
        if r < 0.25:
            lines.append(rng.choice(blank) + rng.choice(sections) + rng.choice(blank))
        elif r < 0.85:
            lines.append(key_line())
        elif r < 0.95:
            lines.append(rng.choice([";", "#", "; "]) + key_line())
        else:
            lines.append("")
    text = "".join(line + rng.choice(ends) for line in lines)
    if rng.random() < 0.2:
        text = text.rstrip("\r\n")
    encoding = rng.random()
    if encoding < 0.1:
        return BOM8 + text.encode("utf-8")
    if encoding < 0.15:
        return u16le(text) + (rng.choice([b"", b"1", b" ", b"\0"]) if rng.random() < 0.5 else b"")
    if encoding < 0.17:
        return u16be(text) + (rng.choice([b"", b"\""]) if rng.random() < 0.5 else b"")
    return text.encode("latin-1")


def add_random(count, seed):
    rng = random.Random(seed)
    for n in range(count):
        case("random-%d-%04d" % (seed, n), random_file(rng), keys=FOUR_KEYS, in_table=False)


# ---------------------------------------------------------------------------
# Writing, probing, printing.

def display(content):
    out = []
    for byte in content:
        c = chr(byte)
        if c == "\n":
            out.append("\\n")
        elif c == "\r":
            out.append("\\r")
        elif c == "\t":
            out.append("\\t")
        elif byte == 0:
            out.append("\\0")
        elif c == "\\":
            out.append("\\\\")
        elif 0x20 <= byte < 0x7F:
            out.append(c)
        else:
            out.append("\\x%02x" % byte)
    return "".join(out)


def describe(content):
    """The table's view of a file: bytes escaped, UTF-16 shown as its text."""
    for bom, name in ((b"\xff\xfe", "UTF-16LE"), (b"\xfe\xff", "UTF-16BE")):
        if content.startswith(bom):
            body = content[2:]
            text = body[: len(body) & ~1].decode(name.replace("UTF", "utf"), "surrogatepass")
            shown = "".join(display(c.encode("latin-1")) if ord(c) < 0x80 else "\\u%04x" % ord(c) for c in text)
            tail = " + odd byte `\\x%02x`" % body[-1] if len(body) & 1 else ""
            return "%s with BOM: `%s`%s" % (name, shown, tail)
    return "`%s`" % display(content)


def groups(cases):
    found = []
    for _, _, _, keys, section, _ in cases:
        if (keys, section) not in found:
            found.append((keys, section))
    return found


def write(root, cases):
    found = groups(cases)
    for cid, content, _, keys, section, _ in cases:
        gdir = os.path.join(root, "g%d" % found.index((keys, section)))
        if not os.path.isdir(gdir):
            os.makedirs(gdir)
            with open(os.path.join(gdir, "READ"), "w") as f:
                f.write("\n".join((section,) + keys) + "\n")
        path = os.path.join(gdir, cid + ".ini")
        if content is None:
            os.symlink("/nonexistent/" + cid, path)
        elif content == "dir":
            os.mkdir(path)
        else:
            with open(path, "wb") as f:
                f.write(content)
    return found


def probe(cases):
    results = {}
    with tempfile.TemporaryDirectory(prefix="reader-cases.") as root:
        found = write(root, cases)
        for n, (keys, section) in enumerate(found):
            out = subprocess.run([os.path.join(HERE, "run-probe.sh"), os.path.join(root, "g%d" % n), section, *keys],
                                 check=True, capture_output=True, text=True, errors="surrogateescape").stdout
            for line in out.splitlines():
                name, kv = line.split("\t", 1)
                key, value = kv.rsplit("=", 1)
                results.setdefault(name[: -len(".ini")], {})[key] = int(value)
    return results


def compare(cases, results):
    bad = 0
    for cid, content, _, keys, section, _ in cases:
        for key in keys:
            want = model(content, section, key)
            got = results[cid][key]
            if got != want:
                bad += 1
                shown = display(content) if isinstance(content, bytes) else content
                print("DISAGREE %s key %r: Wine %d, rules %d: %s" % (cid, key, got, want, shown[:300]), file=sys.stderr)
    return bad


def table():
    listed = [c for c in CASES if c[5]]
    results = probe(listed)
    print("| case | file content (escaped) | read as | value Wine returns |")
    print("|---|---|---|---|")
    for cid, content, show, keys, section, _ in listed:
        if show is None:
            text = describe(content)
        elif show.startswith("(") or "`" in show:
            text = show
        else:
            text = "`%s`" % show
        asked = ", ".join('"%s"' % k for k in keys)
        if section != "Settings":
            asked += ' in "%s"' % section
        value = ", ".join(str(results[cid][k]) for k in keys)
        print("| %s | %s | %s | %s |" % (cid, text.replace("|", "\\|"), asked, value))
    return 1 if compare(listed, results) else 0


def check(cases):
    results = probe(cases)
    bad = compare(cases, results)
    reads = sum(len(c[3]) for c in cases)
    print("%d files, %d reads: %d passed, %d failed" % (len(cases), reads, reads - bad, bad))
    return 1 if bad else 0


def main():
    args = sys.argv[1:]
    if args == ["table"]:
        return table()
    if args == ["check"]:
        add_random(300, 1)
        return check(CASES)
    if len(args) == 3 and args[0] == "fuzz":
        add_random(int(args[1]), int(args[2]))
        return check([c for c in CASES if c[0].startswith("random-")])
    if len(args) == 2 and args[0] == "write":
        add_random(300, 1)
        write(args[1], CASES)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
