// A value's bit pattern read as another type of the same size. std::bit_cast where
// the standard library has it; the WebAssembly toolchain's does not, and there a
// memcpy does the same.
#pragma once

#include <cstring>
#include <type_traits>
#if __has_include(<bit>)
#include <bit>
#endif

namespace gate {

template <typename To, typename From> inline To BitCast(const From& value) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(value);
#else
    To out;
    std::memcpy(&out, &value, sizeof out);
    return out;
#endif
}

} // namespace gate
