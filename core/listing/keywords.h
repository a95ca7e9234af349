#pragma once
// The keywords of each BASIC dialect, one table per dialect. Tokens are one
// byte, or a prefix byte and a second byte (BASIC 7.0 after $CE and $FE,
// Simons' BASIC after $64). Some texts carry one leading and/or trailing
// blank: they say where "Format listing with spaces" puts blanks, and are
// never part of the keyword itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace listavo {

enum class Dialect : std::uint8_t { Basic2, Basic35, Basic4, Basic7, Simons };

// A one-byte token is its byte; a two-byte token is prefix << 8 | second byte.
using TokenCode = std::uint16_t;

// A token found in stored bytes; size 0 when the bytes begin with none.
struct TokenAt {
    TokenCode code = 0;
    std::uint8_t size = 0;
};

// Tokens every dialect stores alike, and a few that the listing rules name.
namespace token {
inline constexpr TokenCode Data = 0x83, Goto = 0x89, Run = 0x8A, If = 0x8B, Restore = 0x8C, Gosub = 0x8D,
                           Rem = 0x8F, On = 0x91, Get = 0xA1, To = 0xA4, Then = 0xA7, Go = 0xCB, Else = 0xD5,
                           Resume = 0xD6, Trap = 0xD7, Key = 0xF9;
inline constexpr TokenCode Print = 0x99;
// BASIC 7.0's COLLISION: its line number comes after the first comma.
inline constexpr TokenCode Collision = 0xFE17;
}  // namespace token

class KeywordTable {
public:
    Dialect dialect;
    std::string_view name;  // "BASIC 7.0"

    // The token the bytes at `p` begin with; `p[1]` is read only after a prefix
    // byte, and a line's bytes always hold one more (its closing zero).
    TokenAt At(const std::uint8_t* p) const {
        const std::uint8_t b = p[0];
        if (!single_[b].text.empty()) return {b, 1};
        const std::uint8_t ext = prefix_[b];
        if (ext != 0 && p[1] < kSeconds && !second_[ext - 1][p[1]].text.empty()) {
            return {static_cast<TokenCode>(b << 8 | p[1]), 2};
        }
        return {};
    }
    // The stored text of a token, blanks included; empty for none.
    std::string_view Text(TokenCode t) const { return Entry(t).text; }
    // The keyword without its formatting blanks; empty for none.
    std::string_view Word(TokenCode t) const { return Entry(t).word; }
    // Whether digits after the keyword are line numbers.
    bool JumpsToLine(TokenCode t) const { return Entry(t).jumps; }
    // Whether `t` is a token of this dialect.
    bool Has(TokenCode t) const { return !Entry(t).text.empty(); }

    // The tokens in the order the machine's editor tries them when crunching.
    std::span<const TokenCode> CrunchOrder() const { return order_; }

    // The token whose keyword is `word` (upper case), if any.
    std::optional<TokenCode> TokenFor(std::string_view word) const;

    struct Spec;
    explicit KeywordTable(const Spec& spec);

private:
    static constexpr std::size_t kSeconds = 128;
    struct Keyword {
        std::string_view text, word;
        bool jumps = false;
    };
    const Keyword& Entry(TokenCode t) const {
        static constexpr Keyword kNone{};
        if (t < 0x100) return single_[t];
        const std::uint8_t ext = prefix_[t >> 8];
        return (ext != 0 && (t & 0xFF) < kSeconds) ? second_[ext - 1][t & 0xFF] : kNone;
    }

    std::array<Keyword, 256> single_{};
    std::array<std::uint8_t, 256> prefix_{};  // 1 + index into second_, 0 for no prefix
    std::array<std::array<Keyword, kSeconds>, 2> second_{};
    std::vector<TokenCode> order_;
};

const KeywordTable& Keywords(Dialect d);

}  // namespace listavo
