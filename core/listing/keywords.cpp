#include "listing/keywords.h"

namespace listavo {

std::string_view TrimmedKeyword(std::uint8_t b) {
    std::string_view t = KeywordText(b);
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
}

std::optional<std::uint8_t> TokenForKeyword(std::string_view word) {
    for (int b = kFirstToken; b <= kLastToken; ++b) {
        if (TrimmedKeyword(static_cast<std::uint8_t>(b)) == word) return static_cast<std::uint8_t>(b);
    }
    return std::nullopt;
}

}  // namespace listavo
