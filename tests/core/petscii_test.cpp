/*
 * Pins how one PETSCII byte becomes a screen code, a code point, UTF-8 text and an HTML fragment,
 * in the upper- and lower-case sets. Hand-written tables fix telling values. Loops over all 256
 * bytes then compare the functions with each other, so a disagreement shows even for bytes that no
 * table lists. U8 turns an expected code point into the UTF-8 that string results are compared
 * with. The tests share no state and can run in any order.
 */
#include "charmap/petscii.h"

#include <gtest/gtest.h>

namespace {

using namespace listavo;

// The expected strings come from the library's own AppendUTF8, so a fault there could hide on both
// sides of a comparison. The spelled-out byte strings checked against U8 in the tests below guard
// against that.
std::string U8(char32_t cp) {
    std::string s;
    AppendUTF8(s, cp);
    return s;
}

TEST(Petscii, ScreenCodesByRange) {
    struct Range {
        int first, last, delta;
    };
    // Both ends are inclusive, and with the two single bytes checked after the loop the ranges
    // cover each byte once. For example 0x41 - 0x40 gives 0x01, while 0x61 - 0x20 and 0xC1 - 0x80
    // both give 0x41.
    const Range ranges[] = {{0x01, 0x1F, +0x80}, {0x20, 0x3F, 0},     {0x40, 0x5F, -0x40}, {0x60, 0x7F, -0x20},
                            {0x80, 0x9F, +0x40}, {0xA0, 0xBF, -0x40}, {0xC0, 0xFE, -0x80}};
    for (const Range& r : ranges) {
        for (int b = r.first; b <= r.last; ++b) EXPECT_EQ(PETSCIItoC64(static_cast<std::uint8_t>(b)), b + r.delta) << b;
    }
    EXPECT_EQ(PETSCIItoC64(0x00), 0x00);
    // The last range's delta would give 0x7F here. 0xFF instead shares the screen code of 0xDE:
    // 0xDE - 0x80 = 0x5E.
    EXPECT_EQ(PETSCIItoC64(0xFF), 0x5E);
}

TEST(Petscii, TellingRows) {
    struct Row {
        std::uint8_t b;
        std::string upperUtf8, lowerUtf8, upperHtml, lowerHtml;
    };
    // Private-use values are a set's base plus the screen code: 0x12 has screen code 0x92, hence
    // 0xEE92 in the upper-case set and 0xEF92 in the lower-case one. The row for 0x3F matters
    // because text keeps a plain '?' while the page form uses the private-use character.
    const Row rows[] = {
        {0x41, "A", "a", "A", "a"},
        {0xC1, U8(0xEE41), "A", "&#x0ee41;", "A"},
        {0x61, U8(0xEE41), "A", "&#x0ee41;", "A"},
        {0x5C, "\xC2\xA3", "\xC2\xA3", "&pound;", "&pound;"},
        {0x5E, U8(0xEE1E), U8(0xEF1E), "&#x0ee1e;", "&#x0ef1e;"},
        {0x12, U8(0xEE92), U8(0xEF92), "&#x0ee92;", "&#x0ef92;"},
        {0x93, U8(0xEED3), U8(0xEFD3), "&#x0eed3;", "&#x0efd3;"},
        {0x26, "&", "&", "&amp;", "&amp;"},
        {0x3C, "<", "<", "&lt;", "&lt;"},
        {0x3E, ">", ">", "&gt;", "&gt;"},
        {0x3F, "?", "?", "&#x0ee3f;", "&#x0ef3f;"},
        {0x40, "@", "@", "@", "@"},
        {0x00, "@", "@", "@", "@"},
        {0x5B, "[", "[", "[", "["},
        {0x5D, "]", "]", "]", "]"},
        {0xBA, U8(0xEE7A), U8(0xEF7A), "&#x0ee7a;", "&#x0ef7a;"},
        {0xFF, U8(0xEE5E), U8(0xEF5E), "&#x0ee5e;", "&#x0ef5e;"},
        {0xDE, U8(0xEE5E), U8(0xEF5E), "&#x0ee5e;", "&#x0ef5e;"},
        {0x31, "1", "1", "1", "1"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(PETSCIItoUTF8(r.b, false), r.upperUtf8) << int(r.b);
        EXPECT_EQ(PETSCIItoUTF8(r.b, true), r.lowerUtf8) << int(r.b);
        // The third argument concerns the blank only. No row holds 0x20, so passing false here and
        // true below must make no difference.
        EXPECT_EQ(PETSCIItoHTML(r.b, false, false), r.upperHtml) << int(r.b);
        EXPECT_EQ(PETSCIItoHTML(r.b, true, true), r.lowerHtml) << int(r.b);
    }
    EXPECT_EQ(U8(0xEE5E), "\xEE\xB9\x9E");
    EXPECT_EQ(U8(0xEF92), "\xEE\xBE\x92");
}

TEST(Petscii, BlankIsNonBreakingOnlyInThePageAndOnlyWhenAsked) {
    EXPECT_EQ(PETSCIItoHTML(0x20, false, true), "&nbsp;");
    EXPECT_EQ(PETSCIItoHTML(0x20, true, false), " ");
    EXPECT_EQ(PETSCIItoUTF8(0x20, false), " ");
}

TEST(Petscii, EveryByteIsOneCharacterThatBothFormsAgreeOn) {
    for (int b = 0; b < 256; ++b) {
        for (bool lower : {false, true}) {
            const auto byte = static_cast<std::uint8_t>(b);
            const char32_t cp = PETSCIItoCodePoint(byte, lower);
            EXPECT_EQ(PETSCIItoUTF8(byte, lower), U8(cp));
            const std::string html = PETSCIItoHTML(byte, lower, false);
            // Below 0xE000 the page form isn't compared, because it need not be the bare
            // character: '&' becomes an entity and '?' a private-use reference.
            if (cp >= 0xE000) {
                char ref[16];
                // A private-use value has four hex digits, so a reference such as "&#x0ee41;"
                // takes nine characters and fits the buffer with its terminator.
                std::snprintf(ref, sizeof ref, "&#x0%04x;", static_cast<unsigned>(cp));
                EXPECT_EQ(html, ref);
            }
            // Screen codes 0x80, 0xA0-0xBF and 0xE0-0xFF are never produced.
            const std::uint8_t s = PETSCIItoC64(byte);
            EXPECT_FALSE(s == 0x80 || (s >= 0xA0 && s <= 0xBF) || s >= 0xE0) << b;
        }
    }
}

TEST(Petscii, C64ListingsDrawTheirOwnLowerCaseSetAndShareTheRest) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(PETSCIItoCodePoint(byte, false, Glyphs::C64), PETSCIItoCodePoint(byte, false)) << b;
        EXPECT_EQ(PETSCIItoHTML(byte, false, true, Glyphs::C64), PETSCIItoHTML(byte, false, true)) << b;
        const char32_t plus4 = PETSCIItoCodePoint(byte, true), c64 = PETSCIItoCodePoint(byte, true, Glyphs::C64);
        if (plus4 >= U'a' && plus4 <= U'z') {
            // Letters count from 1 in the C64 set: byte 0x41 gives 'a', 0x61 - 0x60 = 1, and so
            // 0xED01.
            EXPECT_EQ(c64, kC64LowerSetBase + (plus4 - 0x60)) << b;
        } else if (plus4 >= kLowerSetBase) {
            // The offset within the set stays the same and only the base changes: 0x12 moves from
            // 0xEF92 to 0xED92.
            EXPECT_EQ(c64, kC64LowerSetBase + (plus4 - kLowerSetBase)) << b;
        } else {
            EXPECT_EQ(c64, plus4) << b;
        }
    }
    EXPECT_EQ(PETSCIItoHTML(0x41, true, true, Glyphs::C64), "&#x0ed01;");
    EXPECT_EQ(PETSCIItoHTML(0xC1, true, true, Glyphs::C64), "A");
    EXPECT_EQ(PETSCIItoHTML(0x3F, true, true, Glyphs::C64), "&#x0ed3f;");
    EXPECT_EQ(PETSCIItoUTF8(0x12, true, Glyphs::C64), U8(0xED92));
}

TEST(Petscii, StandardCharactersWhereUnicodeHasThemAndOurOwnElsewhere) {
    struct Row {
        std::uint8_t b;
        bool lower;
        char32_t standard;
    };
    // These values hold with the last argument true. The same byte can differ by set, as 0xDE
    // does, and 0x12 and 0x93 keep their private-use values even so.
    const Row rows[] = {
        {0x60, false, 0x2500},   {0x62, false, 0x1FB72}, {0xDE, false, 0x03C0},  {0xDE, true, 0x1FB96},
        {0xFF, false, 0x03C0},   {0xBA, false, 0x1FB7F}, {0xBA, true, 0x2713},   {0xA0, false, 0x00A0},
        {0x5E, true, 0x2191},    {0x12, false, 0xEE92},  {0x93, true, 0xEFD3},   {0x41, true, U'a'},
        {0x61, true, U'A'},      {0x41, false, U'A'},    {0x31, false, U'1'},    {0xE6, false, 0x2592},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(PETSCIItoCodePoint(r.b, r.lower, Glyphs::Plus4, true), r.standard) << int(r.b);
        EXPECT_EQ(PETSCIItoUTF8(r.b, r.lower, Glyphs::Plus4, true), U8(r.standard)) << int(r.b);
    }
    // A code point above 0xFFFF needs four bytes in UTF-8, a length the other spelled-out strings
    // don't reach.
    EXPECT_EQ(U8(0x1FB72), "\xF0\x9F\xAD\xB2");
    // Pages write standard characters as text, private-use ones as references.
    EXPECT_EQ(PETSCIItoHTML(0x62, false, true, Glyphs::Plus4, true), "\xF0\x9F\xAD\xB2");
    EXPECT_EQ(PETSCIItoHTML(0x12, false, true, Glyphs::Plus4, true), "&#x0ee92;");
    EXPECT_EQ(PETSCIItoHTML(0x20, false, true, Glyphs::Plus4, true), "&nbsp;");
    // A page keeps the C64's own lower-case letters, which only our font draws; text takes plain ones.
    EXPECT_EQ(PETSCIItoHTML(0x41, true, true, Glyphs::C64, true), "&#x0ed01;");
    EXPECT_EQ(PETSCIItoUTF8(0x41, true, Glyphs::C64, true), "a");
}

}  // namespace
