/*
 * Refuses unsuitable input by its type and size before reading a byte, and gives the reason as
 * words the caller can put after the path. Both entry points begin with IsRegularFile.
 * CheckLibraryFile then looks at the first bytes and hands the rewound stream to the ELF or the PE
 * check; each compares offsets from the headers with the file's size and answers with an empty
 * string when it finds nothing missing. ReadInputFile measures the file first and counts again
 * while it reads.
 */
#include "sim/files/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace sim {

namespace fs = std::filesystem;

namespace {

const char* KindText(fs::file_type type) {
    switch (type) {
    case fs::file_type::directory:
        return "it is a directory, not a file";
    case fs::file_type::fifo:
        return "it is a FIFO, not a regular file";
    case fs::file_type::character:
        return "it is a character device, not a regular file";
    case fs::file_type::block:
        return "it is a block device, not a regular file";
    case fs::file_type::socket:
        return "it is a socket, not a regular file";
    default:
        return "it is not a regular file";
    }
}

// Whether PATH (a link followed) is a regular file; false with the reason in
// *error, a FIFO or a device refused before anything opens it.
bool IsRegularFile(const fs::path& path, std::string* error) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A missing path sets ec as well, so the reason is the system's own text and KindText is not
    // asked about it.
    if (ec) {
        *error = ec.message();
        return false;
    }
    if (status.type() != fs::file_type::regular) {
        *error = KindText(status.type());
        return false;
    }
    return true;
}

std::string TooLarge() { return "it is larger than " + std::to_string(kMaxInputBytes >> 20) + " MiB"; }

// Little-endian fields of a header, 0 past its end.
uint64_t Field(const std::string& bytes, std::uint64_t at, int size) {
    uint64_t value = 0;
    // Goes from the highest byte down, shifting the earlier ones up: bytes 34 12 with size 2 give
    // 0x12, then 0x1234. The cast to unsigned char keeps a byte of 0x80 or more from being
    // sign-extended.
    for (int i = size - 1; i >= 0; --i) {
        const std::uint64_t where = at + static_cast<std::uint64_t>(i);
        value =
            (value << 8) |
            (where < bytes.size() ? static_cast<unsigned char>(bytes[static_cast<std::size_t>(where)]) : 0u);
    }
    return value;
}

std::string CutShort(std::uintmax_t size, std::uint64_t needed, const char* what) {
    return "it is cut short: " + std::to_string(size) + " bytes, and its " + what + " reach to byte " +
           std::to_string(needed);
}

// "" or what is missing of a little-endian ELF file (the one kind we load on Linux).
std::string ElfProblem(std::ifstream& in, std::uintmax_t size) {
    std::string header(64, '\0');
    in.read(header.data(), 64);
    // Keeps only what was really read, so that the size tests below notice a short header.
    header.resize(static_cast<std::size_t>(in.gcount()));
    if (header.size() < 20 || header[5] != 1) {
        return "";
    }
    // Byte 4 tells 64-bit (2) from 32-bit files; the same fields lie at other offsets in each.
    const bool wide = header[4] == 2;
    const uint64_t tableAt = wide ? Field(header, 32, 8) : Field(header, 28, 4);
    const uint64_t entrySize = wide ? Field(header, 54, 2) : Field(header, 42, 2);
    const uint64_t entries = wide ? Field(header, 56, 2) : Field(header, 44, 2);
    // A 64-bit header takes 64 bytes, a 32-bit one 52. With a table at 64 and 9 entries of 56
    // bytes the end is 64 + 504 = 568, so a file of 500 bytes is refused here.
    if (header.size() < (wide ? 64u : 52u) || tableAt + entrySize * entries > size) {
        return CutShort(size, tableAt + entrySize * entries, "program headers");
    }
    std::string table(static_cast<std::size_t>(entrySize * entries), '\0');
    in.seekg(static_cast<std::streamoff>(tableAt));
    in.read(table.data(), static_cast<std::streamsize>(table.size()));
    for (uint64_t i = 0; i < entries; ++i) {
        const uint64_t at = i * entrySize;
        constexpr uint64_t kLoad = 1;
        // Only loadable segments are mapped, so the reach of other entries does not matter.
        if (Field(table, at, 4) != kLoad) {
            continue;
        }
        const uint64_t offset = wide ? Field(table, at + 8, 8) : Field(table, at + 4, 4);
        // This is the segment's size in the file, not in memory: the part beyond it is filled with
        // zeros and needs no bytes here.
        const uint64_t bytes = wide ? Field(table, at + 32, 8) : Field(table, at + 16, 4);
        if (offset + bytes > size) {
            return CutShort(size, offset + bytes, "segments");
        }
    }
    return "";
}

// "" or what is missing of a PE file (a DLL): its headers and every section's data.
std::string PeProblem(std::ifstream& in, std::uintmax_t size) {
    std::string dos(64, '\0');
    in.read(dos.data(), 64);
    // The string keeps its 64 bytes even after a short read, the rest being zeros; gcount below is
    // what reveals the short file.
    const uint64_t peAt = Field(dos, 0x3C, 4);
    if (static_cast<std::size_t>(in.gcount()) < 64 || peAt + 24 > size) {
        return CutShort(size, std::max<uint64_t>(64, peAt + 24), "headers");
    }
    std::string pe(24, '\0');
    in.seekg(static_cast<std::streamoff>(peAt));
    in.read(pe.data(), 24);
    // The explicit length keeps the two NULs in the comparison. An MZ file without this signature
    // is no PE file, and the loader judges it.
    if (pe.compare(0, 4, std::string("PE\0\0", 4)) != 0) {
        return "";
    }
    const uint64_t sections = Field(pe, 6, 2);
    // The section table follows the optional header, whose size is at 20. With peAt 128 and a size
    // of 240 it starts at 128 + 24 + 240 = 392, and 5 sections end at 592.
    const uint64_t tableAt = peAt + 24 + Field(pe, 20, 2);
    if (tableAt + sections * 40 > size) {
        return CutShort(size, tableAt + sections * 40, "section headers");
    }
    std::string table(static_cast<std::size_t>(sections * 40), '\0');
    in.seekg(static_cast<std::streamoff>(tableAt));
    in.read(table.data(), static_cast<std::streamsize>(table.size()));
    for (uint64_t i = 0; i < sections; ++i) {
        const uint64_t rawSize = Field(table, i * 40 + 16, 4);
        const uint64_t rawAt = Field(table, i * 40 + 20, 4);
        // A section without raw data takes nothing from the file, so its offset is ignored.
        if (rawSize != 0 && rawAt + rawSize > size) {
            return CutShort(size, rawAt + rawSize, "sections");
        }
    }
    return "";
}

} // namespace

bool CheckLibraryFile(const fs::path& path, std::string* error) {
    if (!IsRegularFile(path, error)) {
        return false;
    }
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    // The stream gives no reason for a failed open. Clearing errno first keeps an older error from
    // being reported as this one.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) {
        *error = ec ? ec.message() : errno != 0 ? std::strerror(errno) : "cannot open it";
        return false;
    }
    char magic[4] = {};
    in.read(magic, 4);
    // The checks read from the start. Seeking leaves gcount alone, so the tests below still see
    // how many magic bytes arrived.
    in.seekg(0);
    std::string problem;
    // The literal is split because E is a hex digit and would otherwise be taken into the \x
    // escape.
    if (in.gcount() == 4 && std::memcmp(magic,
                                        "\x7F"
                                        "ELF",
                                        4) == 0) {
        problem = ElfProblem(in, size);
    } else if (in.gcount() >= 2 && magic[0] == 'M' && magic[1] == 'Z') {
        problem = PeProblem(in, size);
    }
    if (!problem.empty()) {
        *error = problem;
        return false;
    }
    return true;
}

bool ReadInputFile(const fs::path& path, std::string* bytes, std::string* error) {
    bytes->clear();
    if (!IsRegularFile(path, error)) {
        return false;
    }
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        *error = ec.message();
        return false;
    }
    // Exactly kMaxInputBytes is still accepted, here and in the loop below.
    if (size > kMaxInputBytes) {
        *error = TooLarge();
        return false;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = errno != 0 ? std::strerror(errno) : "cannot open it";
        return false;
    }
    // Read up to one byte past the limit: a file that grew since it was measured
    // is refused all the same.
    char buffer[65536];
    bool ok = true;
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last read usually comes up short and sets the fail state, yet its bytes count, so
        // they are appended before the loop tests the stream again.
        bytes->append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes->size() > kMaxInputBytes) {
            *error = TooLarge();
            ok = false;
            break;
        }
    }
    // Reaching the end also stops the loop; only bad() means that the reading itself broke.
    if (ok && in.bad()) {
        *error = errno != 0 ? std::strerror(errno) : "a read failed";
        ok = false;
    }
    if (!ok) {
        // The caller gets the whole file or nothing, not a part of it.
        bytes->clear();
    }
    return ok;
}

} // namespace sim
