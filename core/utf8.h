#pragma once
// UTF-8 as file names and messages bring it: which bytes form a well-formed
// character and which do not.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace listavo {

// Length of the well-formed UTF-8 sequence at text[i] (1 to 4), or 0 for a
// byte that starts none: stray continuation bytes, overlong forms, surrogates
// and values past U+10FFFF.
inline std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    if (c < 0x80) return 1;
    std::size_t len = 0;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) len = 3;
    else if (c >= 0xF0 && c <= 0xF4) len = 4;
    if (len == 0 || i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((static_cast<std::uint8_t>(text[i + k]) & 0xC0) != 0x80) return 0;
    }
    const auto c1 = static_cast<std::uint8_t>(text[i + 1]);
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
        return 0;
    return len;
}

}  // namespace listavo
