#pragma once
// Rules shared by the text writer and the tokenizer: which character stands
// for which PETSCII byte, and how the machine's editor turns typed characters
// into tokens. The writer predicts the tokenizer with these same functions,
// which is what lets every program come back byte for byte.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "listing/keywords.h"

namespace listavo {

// Which ASCII case stands for the unshifted letters 0x41..0x5A. Lower is the
// usual form of listings on the net (lower-case keywords, upper-case letters
// for the shifted ones); Upper reads as the machine shows a listing in its
// upper-case/graphics set.
enum class LetterCase { Lower, Upper };

// The PETSCII byte a typed ASCII character stands for, if any. '{' and '}'
// have none: they enclose names.
std::optional<std::uint8_t> ByteForChar(char c, LetterCase letters);

// The ASCII character that stands for `b`, or '\0' when `b` is written by name.
char CharForByte(std::uint8_t b, LetterCase letters);

// One byte of a line's text before crunching. Only typed characters take part
// in keywords; a byte given by name or number is stored as it is.
struct TextUnit {
    std::uint8_t byte;
    bool typed;
};

// Whether the editor crunches at the current place of a line: not inside a
// string, after REM, or inside a DATA item. Fed with the stored bytes.
class CrunchState {
public:
    bool Crunching() const { return !quote_ && !remark_ && !data_; }
    bool InQuotes() const { return quote_; }
    void Advance(std::uint8_t stored);

private:
    bool quote_ = false, remark_ = false, data_ = false;
};

struct Crunched {
    TokenCode code;      // a token, or the first unit's byte
    std::uint8_t size;   // stored bytes: 2 for a two-byte token, else 1
    std::size_t length;  // units consumed
};

// What the editor stores for the units at the front of `units` (not empty)
// where it crunches: the first keyword of the table that the typed units spell,
// in full or abbreviated as on the machine (letters, then one shifted letter),
// '?' for PRINT, else the first byte unchanged.
Crunched CrunchAt(std::span<const TextUnit> units, const KeywordTable& keywords);

}  // namespace listavo
