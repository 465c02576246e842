/*
 * Rounds a value to a whole count of ten-thousandths and writes its digits backwards from the end
 * of a small buffer, so no reversing is needed.
 */
#include "web/json_number.h"

#include <cmath>
#include <cstdio>

namespace web {

void AppendJsonNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    if (std::fabs(value) >= 1e12) {
        char buffer[40];
        const int length = std::snprintf(buffer, sizeof buffer, "%.9g", value);
        out.append(buffer, static_cast<std::size_t>(length));
        return;
    }
    long long scaled = std::llround(value * 10000.0);
    // The sign is taken after rounding, so -0.00004 becomes "0" and not "-0".
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    long long whole = scaled / 10000;
    int fraction = static_cast<int>(scaled % 10000);
    // For 100.05 the fraction 500 shrinks to 5 with two places left, so the digit loop still
    // writes "05".
    int places = 4;
    while (places > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --places;
    }
    char digits[24];
    std::size_t at = sizeof digits;
    for (int i = 0; i < places; ++i) {
        digits[--at] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    if (places > 0) {
        digits[--at] = '.';
    }
    do {
        digits[--at] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    out.append(digits + at, sizeof digits - at);
}

} // namespace web
