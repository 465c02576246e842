// Reads one integer from a profile (INI) file exactly as the platform's own
// profile reader does (GetPrivateProfileIntA), so the settings file means the same
// on Linux as on Windows. The file is streamed through a fixed buffer: any size and
// any content is read safely, and nothing is allocated.
//
// The rules, as the platform reader applies them:
// - Encoding: a UTF-8 byte-order mark (EF BB BF) is skipped; FF FE or FE FF makes the
//   file UTF-16 (little or big endian); anything else is read byte by byte. Only
//   ASCII characters take part in the syntax: any other character is an ordinary
//   character that matches nothing, and an odd byte at the end of a UTF-16 file is
//   one such character.
// - Lines end at every CR and LF. White space is TAB, VT, FF, Ctrl-Z and space; a
//   line is trimmed of it at both ends.
// - A line beginning with '[' that holds a ']' opens a section; its name is what lies
//   between the '[' and the last ']', trimmed. A '[' line without ']' is a key line.
// - Any other line is a key: the name runs to the first '=' and is trimmed, the value
//   follows it, trimmed. A line without '=' is a key without a value.
// - A name or value ends at its first NUL character.
// - Section and key names match without regard to ASCII letter case. Only the first
//   section of the asked name is searched, and the first key of the asked name in it
//   decides; lines before the first section belong to a section with an empty name.
// - The value: a pair of matching quotes (" or ') around it is dropped; at most 29
//   characters of it are read; an empty value, a key without a value, a missing key,
//   section or file gives the fallback. Otherwise the number is read the platform's
//   way: control characters and spaces skipped, one optional sign, an optional
//   prefix "0x", "0o" or "0b" (lower case only) choosing base 16, 8 or 2, then digits
//   up to the first character that is not one, wrapping modulo 2^32; no digits give 0.
//
// The asked section and key are ASCII strings (leading and trailing white space is
// ignored, as the platform reader ignores it).
#pragma once

#include <cstddef>
#include <cstdint>

// The value of key in section of the file at path, or fallback.
int32_t ReadProfileInt(const char* path, const char* section, const char* key, int32_t fallback);

// The same over the whole content of a file held in memory.
int32_t ParseProfileInt(const uint8_t* data, size_t size, const char* section, const char* key,
                        int32_t fallback);

// The same, and where the answer was settled: the offset of the byte that ended the
// deciding line (the key's line, or the next section's header, which ends the search),
// or the file's size when its last line decided without a line end; -1 when no line
// decided (no such section, or the key not in it).
struct ProfileReading {
    int32_t value;
    int64_t decidedAt;
};
ProfileReading ParseProfileIntAt(const uint8_t* data, size_t size, const char* section, const char* key,
                                 int32_t fallback);
