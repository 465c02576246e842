// The mark by which the files and folders a run leaves behind name the process
// that made them: "PID-RANDOM" at the end of the name, so that a later run can
// ask whether that process is gone before it removes them.
#pragma once

#include <cstddef>
#include <string>

namespace sim {

// The PID of a NAME whose end, from AT on, is "PID-RANDOM": PID in decimal
// digits, RANDOM exactly RANDOM_DIGITS lower-case hex digits. 0 for anything
// else (no digits, a PID too large, upper-case hex, a longer or shorter RANDOM).
long MarkedOwner(const std::string& name, std::size_t at, std::size_t randomDigits);

} // namespace sim
