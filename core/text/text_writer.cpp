#include "text/text_writer.h"

#include <algorithm>
#include <vector>

#include "listing/keywords.h"
#include "text/mnemonics.h"

namespace listavo {

namespace {

// How one stored byte is written, and the units the tokenizer will see for it.
struct Piece {
    std::string text;
    std::vector<TextUnit> units;
};

std::string HexEscape(std::uint8_t b) {
    static constexpr char kDigits[] = "0123456789abcdef";
    return {'{', '$', kDigits[b >> 4], kDigits[b & 15], '}'};
}

Piece ByNumber(std::uint8_t b) { return {HexEscape(b), {{b, false}}}; }

// Names read well where the byte acts as a character: inside strings, and for
// control codes anywhere. Elsewhere a byte from the token range is a token in
// the machine's own listing, and a name of its character would mislead.
Piece ByName(std::uint8_t b, bool inQuotes) {
    const std::string_view name = MnemonicFor(b);
    if (name.empty() || (!inQuotes && b >= 0x80)) return ByNumber(b);
    return {"{" + std::string(name) + "}", {{b, false}}};
}

Piece DefaultPiece(std::uint8_t b, bool crunching, bool inQuotes, LetterCase letters) {
    if (crunching && IsToken(b)) {
        Piece p;
        for (const char k : TrimmedKeyword(b)) {
            const auto kb = static_cast<std::uint8_t>(k);
            p.text.push_back(CharForByte(kb, letters));
            p.units.push_back({kb, true});
        }
        return p;
    }
    if (const char c = CharForByte(b, letters)) return {std::string(1, c), {{b, true}}};
    return ByName(b, inQuotes);
}

// Whether the tokenizer, meeting pieces[k] and what follows, stores `b` and
// consumes exactly the piece. Later pieces may still turn into escapes, which
// only ever ends keyword matches, so a yes stays true.
bool ComesBack(std::span<const Piece> pieces, std::size_t k, std::uint8_t b) {
    std::vector<TextUnit> ahead;
    constexpr std::size_t kLongestKeyword = 10;
    for (std::size_t j = k; j < pieces.size() && ahead.size() <= kLongestKeyword; ++j) {
        ahead.insert(ahead.end(), pieces[j].units.begin(), pieces[j].units.end());
    }
    const Crunched c = CrunchAt(ahead);
    return c.byte == b && c.length == pieces[k].units.size();
}

}  // namespace

std::string LineText(unsigned number, std::span<const std::uint8_t> text, LetterCase letters) {
    std::vector<Piece> pieces;
    std::vector<bool> crunching;
    pieces.reserve(text.size());
    crunching.reserve(text.size());
    CrunchState state;
    for (const std::uint8_t b : text) {
        pieces.push_back(DefaultPiece(b, state.Crunching(), state.InQuotes(), letters));
        crunching.push_back(state.Crunching());
        state.Advance(b);
    }
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (crunching[k] && pieces[k].units.front().typed && !ComesBack(pieces, k, text[k])) {
            pieces[k] = ByNumber(text[k]);
        }
    }
    // The tokenizer skips blanks after the line number, and editors strip them
    // at line ends.
    if (!text.empty() && text.front() == ' ') pieces.front() = ByNumber(' ');
    if (!text.empty() && text.back() == ' ') pieces.back() = ByNumber(' ');

    std::string out = std::to_string(number);
    out += ' ';
    for (const Piece& p : pieces) out += p.text;
    return out;
}

std::int32_t BytesAfterProgram(const ProgramImage& image) {
    const std::int64_t load = image.LoadAddress();
    std::int64_t at = 2;
    while (image.At(at) | image.At(at + 1)) {
        const std::int64_t next = (image.At(at) | image.At(at + 1) << 8) - load + 2;
        if (next <= at || next >= kImageSize) return 0;  // the chain check rules this out
        at = next;
    }
    return static_cast<std::int32_t>(std::max<std::int64_t>(0, image.byteCount - (at + 2)));
}

std::string ProgramText(const ProgramImage& image, LetterCase letters) {
    std::string out;
    const std::int64_t load = image.LoadAddress();
    auto word = [&](std::int64_t i) { return static_cast<std::int64_t>(image.At(i) | (image.At(i + 1) << 8)); };
    std::int64_t at = 2;
    std::int64_t next = word(at);
    std::vector<std::uint8_t> text;
    while (next != 0) {
        const auto number = static_cast<unsigned>(word(at + 2));
        text.clear();
        std::int64_t i = at + 4;
        while (i < kImageSize && image.At(i) != 0) text.push_back(image.At(i++));
        out += LineText(number, text, letters);
        out += '\n';
        const std::int64_t following = next - load + 2;
        if (following <= at || following >= kImageSize) break;  // the chain check rules this out
        at = following;
        next = word(at);
    }
    return out;
}

}  // namespace listavo
