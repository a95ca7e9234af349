#include "text/text_writer.h"

#include <algorithm>
#include <vector>

#include "text/mnemonics.h"

namespace listavo {

namespace {

// How one stored byte (two for a two-byte token) is written, and the units
// the tokenizer will see for it.
struct Piece {
    std::string text;
    std::vector<TextUnit> units;
    TokenCode code = 0;      // what the tokenizer must store for it
    std::uint8_t size = 1;   // stored bytes it stands for
};

std::string HexEscape(std::uint8_t b) {
    static constexpr char kDigits[] = "0123456789abcdef";
    return {'{', '$', kDigits[b >> 4], kDigits[b & 15], '}'};
}

Piece ByNumber(std::uint8_t b) { return {HexEscape(b), {{b, false}}, b, 1}; }

struct Form {
    LetterCase letters;
    TextNames names;
    const KeywordTable& keywords;
};

// Names read well where the byte acts as a character: inside strings, and for
// control codes anywhere. Elsewhere a byte from the token range is a token in
// the machine's own listing, and a name of its character would mislead.
Piece ByName(std::uint8_t b, bool inQuotes, TextNames names) {
    const std::string_view name = MnemonicFor(b, names);
    if (name.empty() || (!inQuotes && b >= 0x80)) return ByNumber(b);
    return {"{" + std::string(name) + "}", {{b, false}}, b, 1};
}

// `p` points into a line's bytes, which its closing zero follows.
Piece DefaultPiece(const std::uint8_t* p, bool crunching, bool inQuotes, const Form& form) {
    const std::uint8_t b = *p;
    if (crunching) {
        if (const TokenAt t = form.keywords.At(p); t.size != 0) {
            Piece piece{{}, {}, t.code, t.size};
            for (const char k : form.keywords.Word(t.code)) {
                const auto kb = static_cast<std::uint8_t>(k);
                piece.text.push_back(CharForByte(kb, form.letters));
                piece.units.push_back({kb, true});
            }
            return piece;
        }
    }
    if (const char c = CharForByte(b, form.letters)) return {std::string(1, c), {{b, true}}, b, 1};
    return ByName(b, inQuotes, form.names);
}

// Whether the tokenizer, meeting pieces[k] and what follows, stores what the
// piece stands for and consumes exactly the piece. Later pieces may still turn
// into escapes, which only ever ends keyword matches, so a yes stays true.
bool ComesBack(std::span<const Piece> pieces, std::size_t k, const KeywordTable& keywords) {
    std::vector<TextUnit> ahead;
    constexpr std::size_t kLongestKeyword = 10;
    for (std::size_t j = k; j < pieces.size() && ahead.size() <= kLongestKeyword; ++j) {
        ahead.insert(ahead.end(), pieces[j].units.begin(), pieces[j].units.end());
    }
    const Crunched c = CrunchAt(ahead, keywords);
    return c.code == pieces[k].code && c.length == pieces[k].units.size();
}

}  // namespace

std::string LineText(unsigned number, std::span<const std::uint8_t> text, LetterCase letters, Dialect dialect,
                     TextNames names) {
    const Form form{letters, names, Keywords(dialect)};
    // A copy with the closing zero, so that a prefix byte at the end can look behind itself.
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    std::vector<Piece> pieces;
    std::vector<bool> crunching;
    std::vector<std::size_t> at;  // where each piece's bytes begin
    pieces.reserve(text.size());
    crunching.reserve(text.size());
    at.reserve(text.size());
    CrunchState state;
    for (std::size_t i = 0; i < text.size();) {
        pieces.push_back(DefaultPiece(bytes.data() + i, state.Crunching(), state.InQuotes(), form));
        crunching.push_back(state.Crunching());
        at.push_back(i);
        // The editor moves on by a whole token: a second byte never acts on its own.
        state.Advance(bytes[i]);
        i += pieces.back().size;
    }
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (crunching[k] && pieces[k].units.front().typed && !ComesBack(pieces, k, form.keywords)) {
            Piece escaped = ByNumber(bytes[at[k]]);
            if (pieces[k].size == 2) {
                escaped.text += HexEscape(bytes[at[k] + 1]);
                escaped.units.push_back({bytes[at[k] + 1], false});
            }
            pieces[k] = std::move(escaped);
        }
    }
    // The tokenizer skips blanks after the line number, and editors strip them
    // at line ends.
    if (!text.empty() && text.front() == ' ') pieces.front() = ByNumber(' ');
    // A blank that is the second byte of a token is not one of them.
    if (!text.empty() && text.back() == ' ' && pieces.back().size == 1) pieces.back() = ByNumber(' ');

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

std::string ChecksumSuffix(std::string_view sum) { return "\t<" + std::string(sum) + ">"; }

std::string ProgramText(const ProgramImage& image, LetterCase letters, Dialect dialect, TextNames names,
                        Checksum checksum) {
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
        out += LineText(number, text, letters, dialect, names);
        if (checksum != Checksum::Off) out += ChecksumSuffix(LineChecksum(checksum, number, text));
        out += '\n';
        const std::int64_t following = next - load + 2;
        if (following <= at || following >= kImageSize) break;  // the chain check rules this out
        at = following;
        next = word(at);
    }
    return out;
}

}  // namespace listavo
