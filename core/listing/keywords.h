#pragma once
// The keywords of each BASIC dialect, one table per dialect, built from the
// dialect's row (dialect_rows.cpp). Tokens are one byte, or a prefix byte and
// a second byte (BASIC 7.0 after $CE and $FE, Simons' BASIC after $64). Some
// texts carry one leading and/or trailing blank: they say where "Format
// listing with spaces" puts blanks, and are never part of the keyword itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace listavo {

// A row of DialectRows(). The rows the listing rules name have names; the
// others are further values.
enum class Dialect : std::uint8_t { Basic2, Basic35, Basic4, Basic7, Simons };

// A one-byte token is its byte; a two-byte token is prefix << 8 | second byte.
using TokenCode = std::uint16_t;

// A dialect as data: its keywords by token, and how its editor crunches.
struct DialectRow {
    std::string_view key;   // petcat's name of the version: "70", "superexp"
    std::string_view name;  // for people: "BASIC 7.0", "Super Expander"
    std::span<const std::span<const std::string_view>> singles;  // consecutive from $80; "" for none
    std::span<const std::uint8_t> holes;                         // prefix bytes inside the singles
    struct Extension {
        std::uint8_t prefix, first;  // the texts are the tokens prefix, first + i
        std::span<const std::string_view> texts;
    };
    std::span<const Extension> extensions;  // two at most
    std::span<const TokenCode> jumps;
    bool extensionsFirst = false;  // the editor tries the extension's keywords before the common ones
    // Tokens the editor tries before all others, where its order is not the
    // table's: a longer keyword that begins with a shorter one of the table.
    std::span<const TokenCode> crunchFirst;
};

// Every dialect, in the order of Dialect's values.
std::span<const DialectRow> DialectRows();
const DialectRow& Row(Dialect d);
// The dialect petcat calls `key` ("70", "superexp"), if any.
std::optional<Dialect> DialectForKey(std::string_view key);

struct Keyword {
    std::string_view text;  // as stored in the table, formatting blanks included
    std::string_view word;  // without them
    bool jumps = false;     // digits after it are line numbers
};

// A token found in stored bytes; size 0 (and no keyword) when the bytes begin with none.
struct TokenAt {
    TokenCode code = 0;
    std::uint8_t size = 0;
    const Keyword* keyword = nullptr;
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
        const std::uint8_t kind = kind_[b];
        // Most bytes of a program are no token: they leave after one test.
        if (kind == kNone) return {};
        if (kind == kSingle) return {b, 1, &single_[b]};
        if (p[1] >= kSeconds) return {};
        const Keyword& k = second_[kind - kFirstPrefix][p[1]];
        if (k.text.empty()) return {};
        return {static_cast<TokenCode>(b << 8 | p[1]), 2, &k};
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
    // Those of them whose keyword begins with `first`, in the same order: a
    // keyword's first letter is never abbreviated, so no other can match there.
    std::span<const TokenCode> CrunchOrder(std::uint8_t first) const {
        return std::span(byFirst_).subspan(firstStart_[first], firstStart_[first + 1u] - firstStart_[first]);
    }

    // The token whose keyword is `word` (upper case), if any.
    std::optional<TokenCode> TokenFor(std::string_view word) const;

    KeywordTable(Dialect d, const DialectRow& row);

private:
    static constexpr std::size_t kSeconds = 128;
    static constexpr std::uint8_t kNone = 0, kSingle = 1, kFirstPrefix = 2;
    const Keyword& Entry(TokenCode t) const {
        static constexpr Keyword kNoKeyword{};
        if (t < 0x100) return single_[t];
        const std::uint8_t kind = kind_[t >> 8];
        return (kind >= kFirstPrefix && (t & 0xFF) < kSeconds) ? second_[kind - kFirstPrefix][t & 0xFF] : kNoKeyword;
    }

    // Per first byte: no token, a one-byte token, or kFirstPrefix + the index of its second_ table.
    std::array<std::uint8_t, 256> kind_{};
    std::array<Keyword, 256> single_{};
    std::array<std::array<Keyword, kSeconds>, 2> second_{};
    std::vector<TokenCode> order_;
    // order_ grouped by the keyword's first byte; group b is [firstStart_[b], firstStart_[b + 1]).
    std::vector<TokenCode> byFirst_;
    std::array<std::uint16_t, 257> firstStart_{};
};

const KeywordTable& Keywords(Dialect d);

}  // namespace listavo
