#include "listing/keywords.h"

namespace listavo {

std::optional<std::uint8_t> TokenForKeyword(std::string_view word) {
    for (int b = kFirstToken; b <= kLastToken; ++b) {
        if (TrimmedKeyword(static_cast<std::uint8_t>(b)) == word) return static_cast<std::uint8_t>(b);
    }
    return std::nullopt;
}

}  // namespace listavo
