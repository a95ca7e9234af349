#include "text/text_form.h"

#include "listing/keywords.h"

namespace listavo {

namespace {

constexpr std::uint8_t kQuote = 0x22, kColon = 0x3A, kShift = 0x80;

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

std::optional<std::uint8_t> ByteForChar(char c, LetterCase letters) {
    const bool unshifted = letters == LetterCase::Lower ? IsLower(c) : IsUpper(c);
    const bool shifted = letters == LetterCase::Lower ? IsUpper(c) : IsLower(c);
    const char upper = IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
    if (unshifted) return static_cast<std::uint8_t>(upper);
    if (shifted) return static_cast<std::uint8_t>(upper | kShift);
    if (c == '~') return 0xFF;  // pi
    if (c >= 0x20 && c <= 0x40) return static_cast<std::uint8_t>(c);
    if (c >= '[' && c <= '_') return static_cast<std::uint8_t>(c);  // '\' is the pound sign
    return std::nullopt;
}

char CharForByte(std::uint8_t b, LetterCase letters) {
    const bool lower = letters == LetterCase::Lower;
    if (b >= 0x41 && b <= 0x5A) return static_cast<char>(lower ? b - 0x41 + 'a' : b);
    if (b >= 0xC1 && b <= 0xDA) return static_cast<char>(lower ? b - 0xC1 + 'A' : b - 0xC1 + 'a');
    if (b == 0xFF) return '~';
    if ((b >= 0x20 && b <= 0x40) || (b >= 0x5B && b <= 0x5F)) return static_cast<char>(b);
    return '\0';
}

void CrunchState::Advance(std::uint8_t stored) {
    if (remark_) return;
    if (quote_) {
        quote_ = stored != kQuote;
        return;
    }
    if (stored == kQuote) {
        quote_ = true;
    } else if (data_) {
        data_ = stored != kColon;
    } else if (stored == token::Rem) {
        remark_ = true;
    } else if (stored == token::Data) {
        data_ = true;
    }
}

namespace {

// Length of the keyword match of `word` at the front of `units`, or 0. The
// machine ends a keyword early where the typed byte is the keyword's letter
// with the shift bit set; that cannot happen at the first or the last letter.
std::size_t MatchLength(std::string_view word, std::span<const TextUnit> units) {
    for (std::size_t j = 0; j < word.size(); ++j) {
        if (j >= units.size() || !units[j].typed) return 0;
        const auto k = static_cast<std::uint8_t>(word[j]);
        const std::uint8_t c = units[j].byte;
        if (c == k) continue;
        if (c == (k | kShift) && j > 0 && j + 1 < word.size()) return j + 1;
        return 0;
    }
    return word.size();
}

}  // namespace

Crunched CrunchAt(std::span<const TextUnit> units, const KeywordTable& keywords) {
    const TextUnit first = units.front();
    // Blanks, digits, ':' and ';', and shifted characters never begin a keyword.
    if (!first.typed || first.byte == ' ' || first.byte >= kShift || (first.byte >= '0' && first.byte <= ';')) {
        return {first.byte, 1, 1};
    }
    if (first.byte == '?') return {token::Print, 1, 1};
    for (const TokenCode t : keywords.CrunchOrder(first.byte)) {
        if (const std::size_t n = MatchLength(keywords.Word(t), units)) {
            return {t, static_cast<std::uint8_t>(t < 0x100 ? 1 : 2), n};
        }
    }
    return {first.byte, 1, 1};
}

}  // namespace listavo
