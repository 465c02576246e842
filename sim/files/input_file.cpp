#include "sim/files/input_file.h"

#include <cerrno>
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

std::string TooLarge() { return "it is larger than " + std::to_string(kMaxInputBytes >> 20) + " MiB"; }

} // namespace

bool ReadInputFile(const fs::path& path, std::string* bytes, std::string* error) {
    bytes->clear();
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) {
        *error = ec.message();
        return false;
    }
    if (status.type() != fs::file_type::regular) {
        *error = KindText(status.type());
        return false;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        *error = ec.message();
        return false;
    }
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
        bytes->append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes->size() > kMaxInputBytes) {
            *error = TooLarge();
            ok = false;
            break;
        }
    }
    if (ok && in.bad()) {
        *error = errno != 0 ? std::strerror(errno) : "a read failed";
        ok = false;
    }
    if (!ok) {
        bytes->clear();
    }
    return ok;
}

} // namespace sim
