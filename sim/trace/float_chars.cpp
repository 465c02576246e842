#include "trace/float_chars.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// libstdc++ and libc++ announce float to_chars / from_chars differently; where
// neither says so, the fallbacks are used.
#if defined(__cpp_lib_to_chars) || (defined(__GLIBCXX__) && __GLIBCXX__ >= 20210427)
#define VELMARIN_HAVE_FLOAT_CHARCONV 1
#endif

namespace sim {

namespace {

// Digits and exponent of a decimal: value = 0.d1d2...dn * 10^(exponent + 1),
// that is d1.d2...dn * 10^exponent.
struct Decimal {
    char digits[16] = {};
    int count = 0;
    int exponent = 0;
};

// The decimal of %.{precision-1}e: the nearest one with `precision` digits.
Decimal Nearest(float value, int precision) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(value));
    Decimal d;
    const char* p = buffer;
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            d.digits[d.count++] = *p;
        }
    }
    d.exponent = std::atoi(p + 1);
    return d;
}

float Parse(const Decimal& d) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%c.%se%d", d.digits[0], d.digits + 1, d.exponent);
    return std::strtof(buffer, nullptr);
}

// The next decimal up with the same number of digits (999 -> 100 at a higher exponent).
Decimal Up(Decimal d) {
    int i = d.count - 1;
    while (i >= 0 && d.digits[i] == '9') {
        d.digits[i--] = '0';
    }
    if (i < 0) {
        d.digits[0] = '1';
        ++d.exponent;
    } else {
        ++d.digits[i];
    }
    return d;
}

void DropTrailingZeros(Decimal* d) {
    while (d->count > 1 && d->digits[d->count - 1] == '0') {
        d->digits[--d->count] = '\0';
    }
}

// The fewest digits that read back as `value`; of two candidates with as many
// digits, the nearer (the one %e rounds to). Next to a power of two the gap
// below is half the gap above, so the nearest may miss while the one above hits.
Decimal Shortest(float magnitude) {
    for (int precision = 1; precision <= 9; ++precision) {
        Decimal d = Nearest(magnitude, precision);
        if (Parse(d) == magnitude) {
            DropTrailingZeros(&d);
            return d;
        }
        const Decimal up = Up(d);
        if (Parse(up) == magnitude) {
            Decimal e = up;
            DropTrailingZeros(&e);
            return e;
        }
    }
    Decimal d = Nearest(magnitude, 9); // nine digits always read back
    DropTrailingZeros(&d);
    return d;
}

std::string Scientific(const Decimal& d) {
    std::string out(1, d.digits[0]);
    if (d.count > 1) {
        out += '.';
        out.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return out + exponent;
}

// Fixed form. Where the shortest digits end before the point, to_chars writes the
// float's exact whole value rather than padding with zeros (same length).
std::string Fixed(const Decimal& d, float magnitude) {
    std::string out;
    if (d.exponent < 0) {
        out = "0.";
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out.append(d.digits, static_cast<std::size_t>(d.count));
        return out;
    }
    const int whole = d.exponent + 1;
    if (d.count < whole) {
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(magnitude));
        return buffer;
    }
    out.append(d.digits, static_cast<std::size_t>(whole));
    if (d.count > whole) {
        out += '.';
        out.append(d.digits + whole, static_cast<std::size_t>(d.count - whole));
    }
    return out;
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::string ShortestFloatTextFallback(float value) {
    std::string sign = std::signbit(value) ? "-" : "";
    const float magnitude = std::fabs(value);
    if (std::isnan(value)) {
        return sign + "nan";
    }
    if (std::isinf(value)) {
        return sign + "inf";
    }
    if (magnitude == 0.0f) {
        return sign + "0";
    }
    const Decimal d = Shortest(magnitude);
    const std::string fixed = Fixed(d, magnitude);
    const std::string scientific = Scientific(d);
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

std::optional<float> ReadFloatTextFallback(std::string_view text) {
    // strtof is more lenient than from_chars (blanks, '+', hex, locale): the
    // syntax is checked here first.
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        ++i;
    }
    const std::string_view body = text.substr(i);
    const bool word = body == "inf" || body == "infinity" || body == "nan" || body == "INF" ||
                      body == "NAN" || body == "Inf" || body == "NaN" || body == "Infinity" ||
                      body == "INFINITY";
    if (!word) {
        std::size_t digits = 0;
        for (; i < text.size() && Digit(text[i]); ++i) {
            ++digits;
        }
        if (i < text.size() && text[i] == '.') {
            for (++i; i < text.size() && Digit(text[i]); ++i) {
                ++digits;
            }
        }
        if (digits == 0) {
            return std::nullopt;
        }
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            std::size_t j = i + 1;
            if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
                ++j;
            }
            std::size_t exponentDigits = 0;
            for (; j < text.size() && Digit(text[j]); ++j) {
                ++exponentDigits;
            }
            if (exponentDigits > 0) {
                i = j;
            }
        }
        if (i != text.size()) {
            return std::nullopt;
        }
    }
    const std::string copy(text);
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

#if defined(VELMARIN_HAVE_FLOAT_CHARCONV)

std::string ShortestFloatText(float value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

std::optional<float> ReadFloatText(std::string_view text) {
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

#else

std::string ShortestFloatText(float value) { return ShortestFloatTextFallback(value); }
std::optional<float> ReadFloatText(std::string_view text) { return ReadFloatTextFallback(text); }

#endif

} // namespace sim
