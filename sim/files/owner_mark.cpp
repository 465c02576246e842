/*
 * Splits the name's end at the first dash from AT on and checks both halves, length first, before
 * giving the PID.
 */
#include "sim/files/owner_mark.h"

namespace sim {

long MarkedOwner(const std::string& name, std::size_t at, std::size_t randomDigits) {
    const std::size_t dash = name.find('-', at);
    if (dash == std::string::npos || dash == at || name.size() != dash + 1 + randomDigits) {
        return 0;
    }
    long pid = 0;
    for (std::size_t i = at; i < dash; ++i) {
        // Checked before the multiplication, so pid peaks at 1000000009, which fits even a 32-bit
        // long.
        if (name[i] < '0' || name[i] > '9' || pid > 100000000) {
            return 0;
        }
        pid = pid * 10 + (name[i] - '0');
    }
    for (std::size_t i = dash + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return 0;
        }
    }
    return pid;
}

} // namespace sim
