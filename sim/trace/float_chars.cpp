#include "sim/trace/float_chars.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// The exact decimal expansion of a positive finite float: every float is a whole
// number times a power of two, so its expansion ends. Worked out with whole-number
// arithmetic on a few 32-bit limbs rather than with printf: the WebAssembly C
// library's printf formats floats wrongly when it runs on a fiber's stack, where
// the trace is written.
Decimal Up(Decimal d);

struct Expansion {
    std::string digits; // significant digits, no leading zeros
    int exponent = 0;   // of the first digit
    std::string whole;  // the whole part's digits ("" for none)
};

class Limbs {
  public:
    explicit Limbs(uint32_t value) { limb[0] = value; }
    void ShiftLeft(int bits) {
        for (; bits > 0; --bits) {
            uint32_t carry = 0;
            for (uint32_t& l : limb) {
                const uint32_t next = l >> 31;
                l = (l << 1) | carry;
                carry = next;
            }
        }
    }
    // Multiplies by 10; returns the part at and above bit `bits`, then clears it.
    uint32_t TimesTenAbove(int bits) {
        uint64_t carry = 0;
        for (uint32_t& l : limb) {
            const uint64_t product = static_cast<uint64_t>(l) * 10u + carry;
            l = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        uint32_t digit = 0;
        // The part above `bits` is below 10: read it bit by bit.
        for (int bit = bits + 3; bit >= bits; --bit) {
            digit = (digit << 1) | ((limb[bit / 32] >> (bit % 32)) & 1u);
        }
        limb[bits / 32] &= bits % 32 == 0 ? 0u : (1u << (bits % 32)) - 1u;
        for (int i = bits / 32 + 1; i < kCount; ++i) {
            limb[i] = 0;
        }
        return digit;
    }
    bool Zero() const {
        for (uint32_t l : limb) {
            if (l != 0) {
                return false;
            }
        }
        return true;
    }
    // Divides by 10; returns the remainder.
    uint32_t DivideByTen() {
        uint64_t rest = 0;
        for (int i = kCount - 1; i >= 0; --i) {
            const uint64_t part = (rest << 32) | limb[i];
            limb[i] = static_cast<uint32_t>(part / 10u);
            rest = part % 10u;
        }
        return static_cast<uint32_t>(rest);
    }

  private:
    static constexpr int kCount = 8; // 256 bits: a float's whole part or ten times its fraction
    uint32_t limb[kCount] = {};
};

Expansion Expand(float magnitude) {
    uint32_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const uint32_t biased = (bits >> 23) & 0xFFu;
    const uint32_t mantissa = biased == 0 ? (bits & 0x7FFFFFu) : ((bits & 0x7FFFFFu) | 0x800000u);
    const int power = biased == 0 ? -149 : static_cast<int>(biased) - 150;
    Expansion out;
    if (power >= 0) {
        Limbs whole(mantissa);
        whole.ShiftLeft(power);
        while (!whole.Zero()) {
            out.whole.insert(out.whole.begin(), static_cast<char>('0' + whole.DivideByTen()));
        }
        out.digits = out.whole;
        out.exponent = static_cast<int>(out.whole.size()) - 1;
    } else {
        const int fractionBits = -power;
        const uint32_t wholePart = fractionBits >= 32 ? 0u : mantissa >> fractionBits;
        if (wholePart != 0) {
            out.whole = std::to_string(wholePart);
        }
        Limbs fraction(fractionBits >= 32 ? mantissa : mantissa & ((1u << fractionBits) - 1u));
        std::string fractionDigits;
        while (!fraction.Zero()) {
            fractionDigits += static_cast<char>('0' + fraction.TimesTenAbove(fractionBits));
        }
        if (!out.whole.empty()) {
            out.digits = out.whole + fractionDigits;
            out.exponent = static_cast<int>(out.whole.size()) - 1;
        } else {
            const std::size_t first = fractionDigits.find_first_not_of('0');
            out.digits = fractionDigits.substr(first);
            out.exponent = -static_cast<int>(first) - 1;
        }
    }
    while (out.digits.size() > 1 && out.digits.back() == '0') {
        out.digits.pop_back();
    }
    return out;
}

// The nearest decimal with `precision` digits, ties to an even last digit (as
// printf's %e rounds).
Decimal Nearest(const Expansion& exact, int precision) {
    Decimal d;
    d.exponent = exact.exponent;
    const std::size_t keep = static_cast<std::size_t>(precision);
    for (std::size_t i = 0; i < keep; ++i) {
        d.digits[d.count++] = i < exact.digits.size() ? exact.digits[i] : '0';
    }
    if (exact.digits.size() <= keep) {
        return d;
    }
    const char next = exact.digits[keep];
    const bool beyond = exact.digits.find_first_not_of('0', keep + 1) != std::string::npos;
    const bool odd = ((d.digits[d.count - 1] - '0') & 1) != 0;
    if (next > '5' || (next == '5' && (beyond || odd))) {
        d = Up(d);
    }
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
Decimal Shortest(float magnitude, const Expansion& exact) {
    for (int precision = 1; precision <= 9; ++precision) {
        Decimal d = Nearest(exact, precision);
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
    Decimal d = Nearest(exact, 9); // nine digits always read back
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
std::string Fixed(const Decimal& d, const Expansion& exact) {
    std::string out;
    if (d.exponent < 0) {
        out = "0.";
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out.append(d.digits, static_cast<std::size_t>(d.count));
        return out;
    }
    const int whole = d.exponent + 1;
    if (d.count < whole) {
        return exact.whole;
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
    const Expansion exact = Expand(magnitude);
    const Decimal d = Shortest(magnitude, exact);
    const std::string fixed = Fixed(d, exact);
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

// The fallback tries several printf roundings per float; a frame's trace repeats
// most of the previous frame's floats (the menu draws the same layout again), so
// the last text of each of a few thousand slots is kept.
std::string ShortestFloatText(float value) {
    struct Slot {
        uint32_t bits = 0;
        bool used = false;
        std::string text;
    };
    static Slot slots[4096];
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Slot& slot = slots[(bits * 2654435761u) >> 20];
    if (!slot.used || slot.bits != bits) {
        slot.bits = bits;
        slot.used = true;
        slot.text = ShortestFloatTextFallback(value);
    }
    return slot.text;
}
std::optional<float> ReadFloatText(std::string_view text) { return ReadFloatTextFallback(text); }

#endif

} // namespace sim
