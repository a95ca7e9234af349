/*
 * Turns a PETSCII byte into its screen code, that into a code point, and that into UTF-8 or HTML
 * text. CodePoint chooses the character for both kinds of text. The tables are constants built by
 * the compiler, one group for each pairing of Glyphs and `standard`; at run time the table
 * functions only pick one and hand out a reference, which the string functions index by the byte.
 */
#include "charmap/petscii.h"

namespace listavo {

namespace {

// Added to a byte, block by block of 32 byte values, to get its screen code.
constexpr std::array<int, 8> kScreenCodeOffsets = {+128, 0, -64, -32, +64, -64, -128, -128};

// The top three bits of the byte pick the offset: 0x41 lies in block 2, so 0x41 - 64 = 0x01; 0xC1
// lies in block 6, so 0xC1 - 128 = 0x41. Two bytes are taken out first, as their blocks would give
// 0x80 for 0x00 and 0x7F for 0xFF. Only blocks 0 and 4 yield codes from 0x80 up, the reversed
// characters.
constexpr std::uint8_t ScreenCode(std::uint8_t b) {
    if (b == 0x00) return 0x00;
    if (b == 0xFF) return 0x5E;  // pi
    return static_cast<std::uint8_t>((b + kScreenCodeOffsets[b / 32]) & 0xFF);
}

struct StandardRow {
    std::uint8_t screenCode;
    char32_t upper, lower;
};

constexpr StandardRow kStandardRows[] = {
#include "charmap/standard_characters.inc"
};

// Indexed by lowerCase, then screen code $00-$7F; 0: none.
constexpr std::array<std::array<char32_t, 128>, 2> kStandard = [] {
    std::array<std::array<char32_t, 128>, 2> t{};
    // Rows may come in any order, since each is placed by its screen code. A code of 0x80 or more
    // would index past the array, which stops the build; of two rows with one code the later wins.
    for (const StandardRow& r : kStandardRows) {
        t[0][r.screenCode] = r.upper;
        t[1][r.screenCode] = r.lower;
    }
    return t;
}();

constexpr char32_t SetBase(bool lowerCase, Glyphs glyphs) {
    if (!lowerCase) return kUpperSetBase;
    return glyphs == Glyphs::C64 ? kC64LowerSetBase : kLowerSetBase;
}

// `page`: the text is shown in our font. Standard text elsewhere takes plain
// letters even for the C64, whose own letters only our font can draw.
constexpr char32_t CodePoint(std::uint8_t b, bool lowerCase, Glyphs glyphs, bool standard = false, bool page = false) {
    const std::uint8_t s = ScreenCode(b);
    // Asked first, so an entry in the table wins over the plain characters below. The test against
    // 0x80 keeps the index in range and leaves reversed characters to the last line.
    if (standard && s < 0x80 && kStandard[lowerCase ? 1 : 0][s] != 0) return kStandard[lowerCase ? 1 : 0][s];
    if (s == 0x00) return U'@';
    // The C64's lower-case letters differ from the Plus/4's, which plain
    // letters draw; everything else written as itself looks the same on both.
    const bool ownLetters = lowerCase && glyphs == Glyphs::C64 && (!standard || page);
    // Screen code 0x01 becomes 'A' (0x41) or 'a' (0x61). With ownLetters it falls through to the
    // last line instead and gives U+ED01.
    if (s >= 0x01 && s <= 0x1A && !ownLetters)
        return static_cast<char32_t>(s + (lowerCase ? 0x60 : 0x40));
    if (s == 0x1B) return U'[';
    if (s == 0x1C) return U'\u00A3';
    if (s == 0x1D) return U']';
    if (s >= 0x20 && s <= 0x3F) return s;
    if (lowerCase && s >= 0x41 && s <= 0x5A) return s;
    return SetBase(lowerCase, glyphs) + s;
}

// Starts the entry over. The longest text made here, such as "&#x0ee41;", takes 9 of the 15 bytes.
constexpr void Put(CharText& t, std::string_view s) {
    t.size = 0;
    for (const char c : s) t.text[t.size++] = c;
}

// U+EE41, for example, takes the three-byte form: 0xE0|0x0E, 0x80|0x39, 0x80|0x01, which is EE B9
// 81.
constexpr CharText Utf8Text(char32_t cp) {
    CharText t{};
    if (cp < 0x80) {
        t.text[t.size++] = static_cast<char>(cp);
    } else if (cp < 0x800) {
        t.text[t.size++] = static_cast<char>(0xC0 | (cp >> 6));
        t.text[t.size++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        t.text[t.size++] = static_cast<char>(0xE0 | (cp >> 12));
        t.text[t.size++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        t.text[t.size++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        t.text[t.size++] = static_cast<char>(0xF0 | (cp >> 18));
        t.text[t.size++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        t.text[t.size++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        t.text[t.size++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return t;
}

constexpr bool PrivateUse(char32_t cp) { return cp >= 0xE000 && cp <= 0xF8FF; }

constexpr CharText HtmlText(std::uint8_t b, bool lowerCase, bool nbsp, Glyphs glyphs, bool standard) {
    CharText t{};
    const char32_t cp = CodePoint(b, lowerCase, glyphs, standard, true);
    switch (cp) {
        case U' ': Put(t, nbsp ? "&nbsp;" : " "); return t;
        case U'&': Put(t, "&amp;"); return t;
        case U'<': Put(t, "&lt;"); return t;
        case U'>': Put(t, "&gt;"); return t;
        case U'\u00A3': Put(t, "&pound;"); return t;
        default: break;
    }
    // The question mark is written as a reference to its glyph, as pages made
    // so far have it; everything else below 0x80 stands as itself.
    if (cp < 0x80 && cp != U'?') {
        t.text[t.size++] = static_cast<char>(cp);
        return t;
    }
    // Standard characters are text that copies and reads as such.
    if (standard && !PrivateUse(cp)) return Utf8Text(cp);
    // With `standard` a plain question mark has been returned as text above, so it gets here only
    // without: in the upper-case set it is written "&#x0ee3f;". The other code points left are
    // private use, so four hex digits hold them.
    const char32_t ref = cp == U'?' ? SetBase(lowerCase, glyphs) + 0x3F : cp;
    constexpr char kHex[] = "0123456789abcdef";
    Put(t, "&#x0");
    for (int shift = 12; shift >= 0; shift -= 4) t.text[t.size++] = kHex[(ref >> shift) & 0xF];
    t.text[t.size++] = ';';
    return t;
}

template <class F>
constexpr CharTable MakeTable(F text) {
    CharTable table{};
    for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(b)] = text(static_cast<std::uint8_t>(b));
    return table;
}

// Indexed by lowerCase.
template <Glyphs G, bool S>
constexpr std::array<CharTable, 2> kUtf8Tables = {
    MakeTable([](std::uint8_t b) { return Utf8Text(CodePoint(b, false, G, S)); }),
    MakeTable([](std::uint8_t b) { return Utf8Text(CodePoint(b, true, G, S)); }),
};

// Indexed by lowerCase * 2 + nbsp.
template <Glyphs G, bool S>
constexpr std::array<CharTable, 4> kHtmlTables = {
    MakeTable([](std::uint8_t b) { return HtmlText(b, false, false, G, S); }),
    MakeTable([](std::uint8_t b) { return HtmlText(b, false, true, G, S); }),
    MakeTable([](std::uint8_t b) { return HtmlText(b, true, false, G, S); }),
    MakeTable([](std::uint8_t b) { return HtmlText(b, true, true, G, S); }),
};

// Returns a reference to one of its arguments, so these must outlive the result, as the
// namespace-scope tables do.
template <class Tables>
constexpr const Tables& Pick(Glyphs glyphs, bool standard, const Tables& p4, const Tables& p4s, const Tables& c64,
                             const Tables& c64s) {
    if (glyphs == Glyphs::C64) return standard ? c64s : c64;
    return standard ? p4s : p4;
}

}  // namespace

std::uint8_t PETSCIItoC64(std::uint8_t b) { return ScreenCode(b); }

char32_t PETSCIItoCodePoint(std::uint8_t b, bool lowerCase, Glyphs glyphs, bool standard) {
    // `page` stays false, so with `standard` the C64's lower-case letters come out plain here,
    // while the HTML tables keep the font's own.
    return CodePoint(b, lowerCase, glyphs, standard);
}

const CharTable& UTF8CharTable(bool lowerCase, Glyphs glyphs, bool standard) {
    const auto& tables = Pick(glyphs, standard, kUtf8Tables<Glyphs::Plus4, false>, kUtf8Tables<Glyphs::Plus4, true>,
                              kUtf8Tables<Glyphs::C64, false>, kUtf8Tables<Glyphs::C64, true>);
    return tables[lowerCase ? 1 : 0];
}

const CharTable& HTMLCharTable(bool lowerCase, bool nbsp, Glyphs glyphs, bool standard) {
    const auto& tables = Pick(glyphs, standard, kHtmlTables<Glyphs::Plus4, false>, kHtmlTables<Glyphs::Plus4, true>,
                              kHtmlTables<Glyphs::C64, false>, kHtmlTables<Glyphs::C64, true>);
    return tables[(lowerCase ? 2 : 0) + (nbsp ? 1 : 0)];
}

std::string PETSCIItoUTF8(std::uint8_t b, bool lowerCase, Glyphs glyphs, bool standard) {
    return std::string(UTF8CharTable(lowerCase, glyphs, standard)[b].view());
}

std::string PETSCIItoHTML(std::uint8_t b, bool lowerCase, bool nbsp, Glyphs glyphs, bool standard) {
    return std::string(HTMLCharTable(lowerCase, nbsp, glyphs, standard)[b].view());
}

void AppendUTF8(std::string& out, char32_t cp) {
    out += Utf8Text(cp).view();
}

}  // namespace listavo
