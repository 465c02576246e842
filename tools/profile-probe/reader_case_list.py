"""The settings-file cases of reader-cases.py: the table's cases and the byte
sweeps, each a file content and the key(s) it is read with (see reader-cases.py).
"""

S = b"[Settings]\n"
BOM8 = b"\xef\xbb\xbf"
FOUR_KEYS = ("isUsingAlternativeHandbreak", "autoTurnOffIndicator", "autoTurnOnBrakelightsOnIdle",
             "manualEngineStart")


def u16le(text, bom=True):
    return (b"\xff\xfe" if bom else b"") + text.encode("utf-16-le", "surrogatepass")


def u16be(text, bom=True):
    return (b"\xfe\xff" if bom else b"") + text.encode("utf-16-be", "surrogatepass")


# ---------------------------------------------------------------------------
# The cases of the table.

CASES = []  # (id, content, show, keys, section, in_table)


def case(cid, content, show=None, keys=("key",), section="Settings", in_table=True):
    CASES.append((cid, content, show, tuple(keys), section, in_table))


# --- plain forms --------------------------------------------------------
case("plain-lf", S + b"key=1\n")
case("plain-crlf", b"[Settings]\r\nkey=1\r\n")
case("plain-cr", b"[Settings]\rkey=1\r")
case("no-final-newline", b"[Settings]\nkey=1")
case("no-final-newline-cr", b"[Settings]\rkey=1")
case("empty-file", b"", show="(an empty file)")
case("only-section", S)
case("missing-file", None, show="(no file: a dangling symbolic link)")
case("directory", "dir", show="(a directory in place of the file)")

# --- letter case --------------------------------------------------------
case("section-lower", b"[settings]\nkey=1\n")
case("section-upper", b"[SETTINGS]\nkey=1\n")
case("key-upper", S + b"KEY=1\n")
case("key-mixed", S + b"kEy=1\n")
case("real-key-lower", S + b"manualenginestart=1\n", keys=("manualEngineStart",))
case("key-spelled-handbrake", S + b"isUsingAlternativeHandbrake=1\n", keys=("isUsingAlternativeHandbreak",))
case("typical-file", b"; Velmarin settings\r\n[Settings]\r\nisUsingAlternativeHandbreak = 1 ; on\r\n"
     b"autoTurnOffIndicator=0\r\nautoTurnOnBrakelightsOnIdle=true\r\nmanualEngineStart=\"1\"\r\n", keys=FOUR_KEYS)

# --- white space around the section name ---------------------------------
case("section-space-left-inside", b"[ Settings]\nkey=1\n")
case("section-space-right-inside", b"[Settings ]\nkey=1\n")
case("section-tab-inside", b"[\tSettings\t]\nkey=1\n")
case("section-internal-space", b"[Set tings]\nkey=1\n")
case("section-line-indented", b"   [Settings]\nkey=1\n")
case("section-line-tab-indented", b"\t[Settings]\nkey=1\n")
case("section-line-trailing-space", b"[Settings]   \t\nkey=1\n")

# --- white space around key, '=' and value -------------------------------
case("key-indented", S + b"   key=1\n")
case("key-tab-indented", S + b"\tkey=1\n")
case("space-before-eq", S + b"key =1\n")
case("tab-before-eq", S + b"key\t=1\n")
case("space-after-eq", S + b"key= 1\n")
case("tab-after-eq", S + b"key=\t1\n")
case("spaces-around-eq", S + b"key   =   1\n")
case("value-trailing-space", S + b"key=1   \n")
case("value-trailing-tab", S + b"key=1\t\n")
case("key-internal-space", S + b"k ey=1\n")
case("key-internal-space-asked", S + b"k ey=1\n", keys=("k ey",))
case("key-two-spaces-asked-one", S + b"k  ey=1\n", keys=("k ey",))
case("vt-before-key", S + b"\x0bkey=1\n")
case("ff-before-key", S + b"\x0ckey=1\n")
case("ctrl-z-before-key", S + b"\x1akey=1\n")
case("ctrl-a-before-key", S + b"\x01key=1\n")
case("ctrl-z-after-value", S + b"key=1\x1a\n")
case("ctrl-a-before-value", S + b"key=\x011\n")
case("ctrl-z-before-value", S + b"key=\x1a1\n")
case("nbsp-before-key-ansi", S + b"\xa0key=1\n")
case("nbsp-before-eq-ansi", S + b"key\xa0=1\n")
case("nbsp-before-value-ansi", S + b"key=\xa01\n")
case("byte-85-before-value-ansi", S + b"key=\x851\n")
case("nbsp-before-value-utf8", BOM8 + S + b"key=\xc2\xa01\n")
case("nel-before-value-utf8", BOM8 + S + b"key=\xc2\x851\n")
case("em-space-before-value-utf8", BOM8 + S + "key=\u20031\n".encode())
case("ideographic-space-before-value-utf8", BOM8 + S + "key=\u30001\n".encode())
case("zwnbsp-before-value-utf8", BOM8 + S + "key=\ufeff1\n".encode())

# --- second section, duplicate keys, keys outside the section ---------------
case("key-in-second-settings", S + b"other=1\n[Other]\nx=2\n[Settings]\nkey=5\n")
case("key-in-both-settings", S + b"key=1\n[Other]\n[Settings]\nkey=2\n")
case("second-settings-only-has-key", b"[Other]\n[Settings]\n[settings]\nkey=3\n")
case("duplicate-key", S + b"key=1\nkey=2\n")
case("duplicate-key-other-case", S + b"KEY=1\nkey=2\n")
case("duplicate-key-first-empty", S + b"key=\nkey=2\n")
case("duplicate-key-first-no-eq", S + b"key\nkey=2\n")
case("key-before-any-section", b"key=1\n[Settings]\n")
case("key-before-and-in-section", b"key=1\n[Settings]\nkey=2\n")
case("key-in-other-section", b"[Other]\nkey=1\n")
case("key-after-other-section", S + b"[Other]\nkey=1\n")
case("empty-section-name", b"[]\nkey=1\n")

# --- empty and missing values -------------------------------------------
case("empty-value", S + b"key=\n")
case("blank-value", S + b"key=   \n")
case("no-equals", S + b"key\n")
case("empty-key", S + b"=1\n")
case("empty-key-then-key", S + b"=1\nkey=2\n")
case("double-equals", S + b"key==1\n")
case("value-with-equals", S + b"key=1=2\n")

# --- number forms -------------------------------------------------------
for cid, value in [
    ("zero", b"0"),
    ("two", b"2"),
    ("trailing-letters", b"1abc"),
    ("two-numbers", b"1 2"),
    ("inline-comment", b"12;comment"),
    ("inline-comment-spaced", b"12 ;comment"),
    ("inline-hash", b"12#x"),
    ("decimal-point", b"1.9"),
    ("exponent", b"1e3"),
    ("comma", b"1,5"),
    ("leading-point", b".5"),
    ("letters-only", b"abc"),
    ("true", b"true"),
    ("plus", b"+1"),
    ("minus", b"-1"),
    ("minus-two", b"-2"),
    ("minus-zero", b"-0"),
    ("double-minus", b"--1"),
    ("plus-minus", b"+-1"),
    ("minus-plus", b"-+1"),
    ("minus-space", b"- 1"),
    ("plus-only", b"+"),
    ("minus-only", b"-"),
    ("hex-lower", b"0x10"),
    ("hex-upper-prefix", b"0X1f"),
    ("hex-upper-digits", b"0xFF"),
    ("hex-mixed-digits", b"0x1fA"),
    ("hex-prefix-only", b"0x"),
    ("hex-bad-digit", b"0x1g"),
    ("hex-no-zero", b"x10"),
    ("hex-negative", b"-0x10"),
    ("hex-sign-after-prefix", b"0x-1"),
    ("hex-all-ones", b"0xffffffff"),
    ("hex-33-bits", b"0x100000001"),
    ("hex-with-space", b"0x 1"),
    ("binary", b"0b101"),
    ("binary-upper", b"0B101"),
    ("binary-bad-digit", b"0b2"),
    ("octal-prefix", b"0o17"),
    ("octal-prefix-upper", b"0O17"),
    ("leading-zero", b"010"),
    ("leading-zeros", b"0001"),
    ("leading-zero-eight", b"08"),
    ("leading-zero-nine", b"09"),
    ("int-max", b"2147483647"),
    ("int-max-plus-1", b"2147483648"),
    ("int-min", b"-2147483648"),
    ("int-min-minus-1", b"-2147483649"),
    ("uint-max", b"4294967295"),
    ("uint-max-plus-1", b"4294967296"),
    ("uint-max-plus-2", b"4294967297"),
    ("eleven-nines", b"99999999999"),
    ("minus-eleven-nines", b"-99999999999"),
    ("twenty-nines", b"99999999999999999999"),
    ("zeros-then-1-len29", b"0" * 28 + b"1"),
    ("zeros-then-1-len30", b"0" * 29 + b"1"),
    ("minus-zeros-then-1-len29", b"-" + b"0" * 27 + b"1"),
    ("minus-zeros-then-1-len30", b"-" + b"0" * 28 + b"1"),
    ("double-quoted", b'"1"'),
    ("single-quoted", b"'1'"),
    ("quoted-with-spaces", b'" 1 "'),
    ("quote-open-only", b'"1'),
    ("quote-close-only", b'1"'),
    ("quotes-mixed", b"\"1'"),
    ("quotes-empty", b'""'),
    ("quote-alone", b'"'),
    ("quotes-doubled", b'""1""'),
    ("quoted-hex", b'"0x10"'),
    ("quoted-negative", b"'-2'"),
    ("space-inside-quotes-trimmed", b'"  "'),
    ("superscript-two-ansi", b"\xb2"),
]:
    case("value-" + cid, S + b"key=" + value + b"\n")
case("quoted-len30", S + b'key="' + b"0" * 27 + b'1"\n',
     show='[Settings]\\nkey="' + "0" * 27 + '1"\\n')
case("quoted-len31", S + b'key="' + b"0" * 28 + b'1"\n',
     show='[Settings]\\nkey="' + "0" * 28 + '1"\\n')
case("fullwidth-digit-utf8", BOM8 + S + "key=\uff11\n".encode())
case("arabic-digit-utf8", BOM8 + S + "key=\u0661\n".encode())
case("superscript-two-utf8", BOM8 + S + "key=\u00b2\n".encode())

# --- comments -----------------------------------------------------------
case("semicolon-comment-line", S + b";key=1\n")
case("hash-comment-line", S + b"#key=1\n")
case("indented-semicolon", S + b"   ;key=1\n")
case("comment-then-key", S + b"; note\n# note\nkey=1\n")
case("semicolon-in-key", S + b"key;=1\n")
case("comment-before-section", b"; [Settings]\n[Settings]\nkey=1\n")
case("commented-section", b";[Settings]\nkey=1\n")
case("semicolon-key-asked", S + b";key=1\n", keys=(";key",))

# --- section lines ------------------------------------------------------
case("section-unclosed", b"[Settings\nkey=1\n")
case("section-unclosed-after-settings", S + b"[Other\nkey=1\n")
case("section-trailing-text", b"[Settings] trailing\nkey=1\n")
case("section-trailing-comment", b"[Settings] ;comment\nkey=1\n")
case("section-trailing-bracket", b"[Settings] ;]\nkey=1\n")
case("section-double-close", b"[Settings]]\nkey=1\n")
case("section-doubled-brackets", b"[[Settings]]\nkey=1\n")
case("section-two-on-a-line", b"[Settings][Other]\nkey=1\n")
case("section-no-open", b"Settings]\nkey=1\n")
case("section-then-key-same-line", b"[Settings]key=1\n")
case("other-section-name-as-prefix", b"[SettingsX]\nkey=1\n")
case("section-name-as-asked", b"[Set tings]\nkey=1\n", section="Set tings")

# --- line ends ----------------------------------------------------------
case("lf-cr", b"[Settings]\n\rkey=1\n\r")
case("cr-cr-lf", b"[Settings]\r\r\nkey=1\r\r\n")
case("cr-lines-then-lf", b"[Settings]\rkey=1\rother=2\n")
case("cr-section-then-lf", b"[Other]\n[Settings]\rkey=1\n")
case("cr-before-lf-elsewhere", b"[Settings]\rkey=1\r\nother=2\r\n")
case("cr-after-value-then-lf", b"[Settings]\nkey=1\rkey2=2\n")
case("key-after-cr-in-lf-file", b"[Settings]\nother=2\rkey=1\n")
case("blank-lines", b"\n\n[Settings]\n\n\nkey=1\n\n")

# --- byte order marks and encodings -------------------------------------
case("utf8-bom", BOM8 + S + b"key=1\n")
case("utf8-bom-crlf", BOM8 + b"[Settings]\r\nkey=1\r\n")
case("utf8-bom-twice", BOM8 + BOM8 + S + b"key=1\n")
case("utf8-bom-before-key", S + BOM8 + b"key=1\n")
case("utf8-bom-before-key-in-utf8", BOM8 + S + BOM8 + b"key=1\n")
case("utf16le-bom", u16le("[Settings]\r\nkey=1\r\n"))
case("utf16le-bom-lf", u16le("[Settings]\nkey=1\n"))
case("utf16be-bom", u16be("[Settings]\r\nkey=1\r\n"))
case("utf16le-no-bom", u16le("[Settings]\r\nkey=1\r\n", bom=False),
     show="UTF-16LE without BOM: `[Settings]\\r\\nkey=1\\r\\n`")
case("utf16le-bom-odd-length", u16le("[Settings]\r\nkey=1\r\n") + b"x")
case("utf16le-odd-byte-after-quoted", u16le('[Settings]\r\nkey="1"') + b"1")
case("utf16le-odd-byte-after-eq", u16le("[Settings]\r\nkey=") + b" ")
case("utf16be-odd-byte-after-key", u16be("[Settings]\r\nkey") + b"=")
case("utf16le-bom-no-final-newline", u16le("[Settings]\r\nkey=1"))
case("utf8-no-bom-nonascii-other-line", S + "other=é\n".encode() + b"key=1\n")

# --- letter case beyond ASCII (UTF-8 file) ------------------------------
case("section-dotless-i-utf8", BOM8 + "[Settıngs]\nkey=1\n".encode())
case("section-dotted-capital-i-utf8", BOM8 + "[Settİngs]\nkey=1\n".encode())
case("section-long-s-utf8", BOM8 + "[ſettings]\nkey=1\n".encode())
case("key-kelvin-sign-utf8", BOM8 + S + "\u212aey=1\n".encode())
case("section-fullwidth-utf8", BOM8 + "[Ｓettings]\nkey=1\n".encode())

# --- long lines ---------------------------------------------------------
case("long-line-before-section", b"x" * 100000 + b"\n" + S + b"key=1\n",
     show='"x"×100000 + "\\n[Settings]\\nkey=1\\n"')
case("long-line-before-key", S + b"y=" + b"y" * 100000 + b"\nkey=1\n",
     show='"[Settings]\\ny=" + "y"×100000 + "\\nkey=1\\n"')
case("long-spaces-before-eq", S + b"key" + b" " * 100000 + b"=1\n",
     show='"[Settings]\\nkey" + " "×100000 + "=1\\n"')
case("long-spaces-after-eq", S + b"key=" + b" " * 100000 + b"1\n",
     show='"[Settings]\\nkey=" + " "×100000 + "1\\n"')
case("long-value-digits", S + b"key=" + b"1" * 100000 + b"\n",
     show='"[Settings]\\nkey=" + "1"×100000 + "\\n"')
case("long-value-zeros", S + b"key=" + b"0" * 100000 + b"7\n",
     show='"[Settings]\\nkey=" + "0"×100000 + "7\\n"')
case("long-trailing-text", S + b"key=5" + b"z" * 100000 + b"\n",
     show='"[Settings]\\nkey=5" + "z"×100000 + "\\n"')
case("long-comment-line", S + b";" + b"c" * 100000 + b"\nkey=1\n",
     show='"[Settings]\\n;" + "c"×100000 + "\\nkey=1\\n"')

# --- NUL bytes ----------------------------------------------------------
case("nul-at-start", b"\x00" + S + b"key=1\n")
case("nul-line-before-section", b"\x00\n" + S + b"key=1\n")
case("nul-line-in-section", S + b"\x00\nkey=1\n")
case("nul-after-key", S + b"key\x00=1\n")
case("nul-after-key-junk", S + b"key\x00junk=1\n")
case("nul-inside-key", S + b"k\x00ey=1\n")
case("nul-before-key", S + b"\x00key=1\n")
case("nul-after-value", S + b"key=1\x00junk\n")
case("nul-inside-value", S + b"key=1\x002\n")
case("nul-before-value", S + b"key=\x001\n")
case("nul-after-eq-space", S + b"key= \x001\n")
case("nul-inside-section-name", b"[Sett\x00ings]\nkey=1\n")
case("nul-after-section-name", b"[Settings\x00]\nkey=1\n")
case("nul-after-section-line", b"[Settings]\x00\nkey=1\n")
case("nul-prefix-of-section-name", b"[Settings\x00x]\nkey=1\n")
case("nul-only-file", b"\x00" * 64)

# --- more quoting, trimming and prefix detail ---------------------------
for k in (27, 28, 29, 30, 31, 40):
    case("double-quoted-ones-%d" % k, S + b'key="' + b"1" * k + b'"\n',
         show='"[Settings]\\nkey=\\"" + "1"×%d + "\\"\\n"' % k)
for k in (28, 29, 30):
    case("ones-%d" % k, S + b"key=" + b"1" * k + b"\n",
         show='"[Settings]\\nkey=" + "1"×%d + "\\n"' % k)
case("ctrl-a-28-then-1", S + b"key=" + b"\x01" * 28 + b"1\n",
     show='"[Settings]\\nkey=" + "\\x01"×28 + "1\\n"')
case("ctrl-a-29-then-1", S + b"key=" + b"\x01" * 29 + b"1\n",
     show='"[Settings]\\nkey=" + "\\x01"×29 + "1\\n"')
case("ctrl-a-only", S + b"key=\x01\n")
case("quoted-then-comment", S + b'key="1" ; comment\n')
case("quotes-nested", S + b"key='\"1\"'\n")
case("quoted-then-letter", S + b'key="1"x\n')
case("letter-then-quoted", S + b'key=x"1"\n')
case("quoted-then-ctrl-a", S + b'key="1"\x01\n')
case("quoted-then-ctrl-z", S + b'key="1"\x1a\n')
case("ctrl-a-then-quoted", S + b'key=\x01"1"\n')
case("quoted-then-quote", S + b'key="1""\n')
case("quoted-space-hex", S + b'key=" 0x10"\n')
for cid, value in [("minus-binary", b"-0b11"), ("plus-hex", b"+0x10"), ("hex-twice", b"0x0x1"),
                   ("binary-prefix-only", b"0b"), ("octal-bad-digit", b"0o8"), ("octal-prefix-only", b"0o"),
                   ("zero-then-hex", b"00x10"), ("octal-digits-decimal", b"0777"), ("hex-upper-x-digits", b"0XFF"),
                   ("decimal-then-x", b"1x10"), ("hex-long", b"0x123456789"), ("binary-33-bits", b"0b1" + b"0" * 31 + b"1")]:
    case("value-" + cid, S + b"key=" + value + b"\n")
case("nul-space-before-eq", S + b"key \x00=1\n")
case("nul-then-space-before-eq", S + b"key\x00 =1\n")
case("nul-after-closing-quote", S + b'key="1"\x00\n')
case("nul-before-closing-quote", S + b'key="1\x00"\n')
case("nul-then-space-in-section", b"[Settings \x00]\nkey=1\n")
case("nul-first-in-section", b"[\x00Settings]\nkey=1\n")
case("nul-in-spaced-section", b"[ Settings\x00 ]\nkey=1\n")
case("utf8-truncated-before-lf", BOM8 + S + b"x=\xe2\nkey=1\n")
case("utf8-lead-byte-before-key", BOM8 + S + b"\xc3key=1\n")
case("utf8-overlong-nul-in-value", BOM8 + S + b"key=\xc0\x801\n")
case("utf8-overlong-nul-after-key", BOM8 + S + b"key\xc0\x80=1\n")
case("utf16le-nul-after-key", u16le("[Settings]\r\nkey\0=1\r\n"))
case("utf16le-line-separator", u16le("[Settings]\u2028key=1\r\n"))
case("utf16le-next-line", u16le("[Settings]\u0085key=1\r\n"))
case("utf16le-bom-only", b"\xff\xfe", show="(only the two bytes `\\xff\\xfe`)")
case("utf8-bom-partial", b"\xef\xbb" + S + b"key=1\n")
case("ctrl-z-line-in-section", S + b"\x1a\nkey=1\n")
case("ctrl-z-between-section-and-key", b"[Settings]\x1akey=1\n")
case("bracket-line-in-section", S + b"[note] = something\nkey=1\n")
case("settings-twice-first-empty", S + S + b"key=1\n")
case("big-file-key-at-end", S + (b"pad=" + b"p" * 60 + b"\n") * 80000 + b"key=7\n",
     show='"[Settings]\\n" + "pad=" + "p"×60 + "\\n" (80000 times, 5.2 MB) + "key=7\\n"')


# ---------------------------------------------------------------------------
# Byte sweeps: every byte but CR and LF in five places. They settle which
# characters are blank; they are checked but not listed in the table.

SWEEPS = {
    "before-key": lambda b: S + b + b"key=1\n",
    "before-eq": lambda b: S + b"key" + b + b"=1\n",
    "before-value": lambda b: S + b"key=" + b + b"1\n",
    "inside-quotes": lambda b: S + b'key="' + b + b'1"\n',
    "after-quotes": lambda b: S + b'key="1"' + b + b"\n",
    "after-bracket": lambda b: b"[" + b + b"Settings]\nkey=1\n",
    "before-bracket": lambda b: b"[Settings" + b + b"]\nkey=1\n",
}
for where, make in SWEEPS.items():
    for byte in range(1, 256):
        if byte not in (10, 13):
            case("sweep-%s-%02x" % (where, byte), make(bytes([byte])), in_table=False)
