#include "text/text_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "text/mnemonics.h"

namespace listavo {

namespace {

// How one stored byte (two for a two-byte token) is written, and the units
// the tokenizer will see for it: a keyword's letters, or one or two bytes.
// Nothing here takes memory of its own, as a program's text is made of tens
// of thousands of pieces.
struct Piece {
    std::string text;
    std::string_view word;  // a keyword's letters, each a typed unit
    std::array<TextUnit, 2> own{};
    std::uint8_t ownCount = 0;
    TokenCode code = 0;      // what the tokenizer must store for it
    std::uint8_t size = 1;   // stored bytes it stands for

    std::size_t UnitCount() const { return word.empty() ? ownCount : word.size(); }
    bool FirstTyped() const { return word.empty() ? own[0].typed : true; }
    void AppendUnits(std::vector<TextUnit>& out) const {
        if (word.empty()) {
            out.insert(out.end(), own.begin(), own.begin() + ownCount);
            return;
        }
        for (const char k : word) out.push_back({static_cast<std::uint8_t>(k), true});
    }
};

std::string HexEscape(std::uint8_t b) {
    static constexpr char kDigits[] = "0123456789abcdef";
    return {'{', '$', kDigits[b >> 4], kDigits[b & 15], '}'};
}

Piece ByNumber(std::uint8_t b) {
    Piece p{HexEscape(b)};
    p.own[0] = {b, false};
    p.ownCount = 1;
    p.code = b;
    return p;
}

Piece OneUnit(std::string text, std::uint8_t b, bool typed) {
    Piece p{std::move(text)};
    p.own[0] = {b, typed};
    p.ownCount = 1;
    p.code = b;
    return p;
}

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
    std::string text;
    text.reserve(name.size() + 2);
    text += '{';
    text += name;
    text += '}';
    return OneUnit(std::move(text), b, false);
}

// `p` points into a line's bytes, which its closing zero follows.
Piece DefaultPiece(const std::uint8_t* p, bool crunching, bool inQuotes, const Form& form) {
    const std::uint8_t b = *p;
    if (crunching) {
        if (const TokenAt t = form.keywords.At(p); t.size != 0) {
            Piece piece;
            piece.word = form.keywords.Word(t.code);
            piece.code = t.code;
            piece.size = t.size;
            for (const char k : piece.word) piece.text.push_back(CharForByte(static_cast<std::uint8_t>(k), form.letters));
            return piece;
        }
    }
    if (const char c = CharForByte(b, form.letters)) return OneUnit(std::string(1, c), b, true);
    return ByName(b, inQuotes, form.names);
}

// The buffers one line's writing needs, kept from line to line.
struct LineWork {
    std::vector<std::uint8_t> bytes;
    std::vector<Piece> pieces;
    std::vector<bool> crunching;
    std::vector<std::size_t> at;  // where each piece's bytes begin
    std::vector<TextUnit> ahead;
};

// Whether the tokenizer, meeting pieces[k] and what follows, stores what the
// piece stands for and consumes exactly the piece. Later pieces may still turn
// into escapes, which only ever ends keyword matches, so a yes stays true.
bool ComesBack(std::span<const Piece> pieces, std::size_t k, const KeywordTable& keywords,
               std::vector<TextUnit>& ahead) {
    ahead.clear();
    constexpr std::size_t kLongestKeyword = 10;
    for (std::size_t j = k; j < pieces.size() && ahead.size() <= kLongestKeyword; ++j) pieces[j].AppendUnits(ahead);
    const Crunched c = CrunchAt(ahead, keywords);
    return c.code == pieces[k].code && c.length == pieces[k].UnitCount();
}

void AppendLine(std::string& out, unsigned number, std::span<const std::uint8_t> text, const Form& form,
                LineWork& w) {
    // A copy with the closing zero, so that a prefix byte at the end can look behind itself.
    w.bytes.assign(text.begin(), text.end());
    w.bytes.push_back(0);
    w.pieces.clear();
    w.crunching.clear();
    w.at.clear();
    CrunchState state;
    for (std::size_t i = 0; i < text.size();) {
        w.pieces.push_back(DefaultPiece(w.bytes.data() + i, state.Crunching(), state.InQuotes(), form));
        w.crunching.push_back(state.Crunching());
        w.at.push_back(i);
        // The editor moves on by a whole token: a second byte never acts on its own.
        state.Advance(w.bytes[i]);
        i += w.pieces.back().size;
    }
    for (std::size_t k = 0; k < w.pieces.size(); ++k) {
        if (w.crunching[k] && w.pieces[k].FirstTyped() && !ComesBack(w.pieces, k, form.keywords, w.ahead)) {
            Piece escaped = ByNumber(w.bytes[w.at[k]]);
            if (w.pieces[k].size == 2) {
                escaped.text += HexEscape(w.bytes[w.at[k] + 1]);
                escaped.own[1] = {w.bytes[w.at[k] + 1], false};
                escaped.ownCount = 2;
            }
            w.pieces[k] = std::move(escaped);
        }
    }
    // The tokenizer skips blanks after the line number, and editors strip them
    // at line ends.
    if (!text.empty() && text.front() == ' ') w.pieces.front() = ByNumber(' ');
    // A blank that is the second byte of a token is not one of them.
    if (!text.empty() && text.back() == ' ' && w.pieces.back().size == 1) w.pieces.back() = ByNumber(' ');

    char digits[8];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, end);
    out += ' ';
    for (const Piece& p : w.pieces) out += p.text;
}

}  // namespace

std::string LineText(unsigned number, std::span<const std::uint8_t> text, LetterCase letters, Dialect dialect,
                     TextNames names) {
    LineWork work;
    std::string out;
    AppendLine(out, number, text, {letters, names, Keywords(dialect)}, work);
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
    const Form form{letters, names, Keywords(dialect)};
    LineWork work;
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
        AppendLine(out, number, text, form, work);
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
