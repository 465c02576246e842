// tests/locked/index.txt: every session's frames, calls, distinct frames and
// digest, and what the sessions reach, written from the locks themselves, so a
// review sees which sessions a change moved.
#pragma once

#include "sim/lock/reach.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lock {

// The index of the locks of these sessions in LOCKS; false (ERROR says why) when one cannot be read.
bool IndexText(const std::vector<std::string>& sessions, const std::filesystem::path& locks,
               std::string* text, Reach* reach, int64_t* frames, std::string* error);

} // namespace lock
