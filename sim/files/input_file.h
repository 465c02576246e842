// Reading the files a user hands the stand-in host: the scenario and the
// settings files it names. Only a regular file of at most kMaxInputBytes is read;
// anything else (a directory, a device, a FIFO, a larger file) is refused before
// it is opened, so a stray path can neither hang a run nor fill the memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace sim {

inline constexpr std::uintmax_t kMaxInputBytes = 64u << 20; // 64 MiB

// The whole file into *bytes; false with the reason in *error ("it is a
// directory", "No such file or directory", ...), the path left to the caller.
bool ReadInputFile(const std::filesystem::path& path, std::string* bytes, std::string* error);

// Whether the plug-in library at PATH can be handed to the system's loader: a
// regular file (a FIFO would hang the loader, a folder would not load), and, for
// an ELF or PE file, one that holds every part its headers say the loader maps
// (a file cut short would end the process with SIGBUS once its missing pages are
// touched). False with the reason in *error. Anything else is left to the loader,
// which says what is wrong with it.
bool CheckLibraryFile(const std::filesystem::path& path, std::string* error);

} // namespace sim
