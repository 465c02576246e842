// Floats to text and back, as std::to_chars and std::from_chars do for float:
// the shortest text that reads back as the same float, and strict parsing. The
// standard functions where the library has them; the WebAssembly toolchain's
// library has neither, and there the fallbacks below stand in. The suite holds the
// fallbacks against the standard functions on Linux.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sim {

// The shortest round-trip text of a finite float, in fixed or scientific form,
// whichever is shorter (fixed on a tie): "0.5", "1e+10", "-2.5e-07".
std::string ShortestFloatText(float value);
// The whole of `text` as a float: [-]digits[.digits][e[+-]digits] (or "inf",
// "nan"), nothing before or after it; nullopt otherwise or out of range.
std::optional<float> ReadFloatText(std::string_view text);

// The fallbacks, built everywhere so that they can be compared.
std::string ShortestFloatTextFallback(float value);
std::optional<float> ReadFloatTextFallback(std::string_view text);

} // namespace sim
