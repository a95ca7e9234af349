#include "charmap/petscii.h"

#include <array>

namespace listavo {

namespace {

// Added to a byte, block by block of 32 byte values, to get its screen code.
constexpr std::array<int, 8> kScreenCodeOffsets = {+128, 0, -64, -32, +64, -64, -128, -128};

constexpr bool IsPlainAscii(std::uint8_t s) { return s >= 0x20 && s <= 0x3F; }

}  // namespace

std::uint8_t PETSCIItoC64(std::uint8_t b) {
    if (b == 0x00) return 0x00;
    if (b == 0xFF) return 0x5E;  // pi
    return static_cast<std::uint8_t>((b + kScreenCodeOffsets[b / 32]) & 0xFF);
}

char32_t PETSCIItoCodePoint(std::uint8_t b, bool lowerCase) {
    const std::uint8_t s = PETSCIItoC64(b);
    const char32_t base = lowerCase ? kLowerSetBase : kUpperSetBase;
    if (s == 0x00) return U'@';
    if (s >= 0x01 && s <= 0x1A) return static_cast<char32_t>(s + (lowerCase ? 0x60 : 0x40));
    if (s == 0x1B) return U'[';
    if (s == 0x1C) return U'\u00A3';
    if (s == 0x1D) return U']';
    if (IsPlainAscii(s)) return s;
    if (lowerCase && s >= 0x41 && s <= 0x5A) return s;
    return base + s;
}

void AppendUTF8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendPETSCIIasUTF8(std::string& out, std::uint8_t b, bool lowerCase) {
    AppendUTF8(out, PETSCIItoCodePoint(b, lowerCase));
}

std::string PETSCIItoUTF8(std::uint8_t b, bool lowerCase) {
    std::string s;
    AppendPETSCIIasUTF8(s, b, lowerCase);
    return s;
}

void AppendPETSCIIasHTML(std::string& out, std::uint8_t b, bool lowerCase, bool nbsp) {
    const char32_t cp = PETSCIItoCodePoint(b, lowerCase);
    switch (cp) {
        case U' ': out += nbsp ? "&nbsp;" : " "; return;
        case U'&': out += "&amp;"; return;
        case U'<': out += "&lt;"; return;
        case U'>': out += "&gt;"; return;
        case U'\u00A3': out += "&pound;"; return;
        default: break;
    }
    // The question mark is written as a reference to its glyph, as pages made
    // so far have it; everything else below 0x80 stands as itself.
    if (cp < 0x80 && cp != U'?') {
        out += static_cast<char>(cp);
        return;
    }
    const char32_t ref = cp == U'?' ? (lowerCase ? kLowerSetBase : kUpperSetBase) + 0x3F : cp;
    static constexpr char kHex[] = "0123456789abcdef";
    out += "&#x0";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(ref >> shift) & 0xF];
    out += ';';
}

std::string PETSCIItoHTML(std::uint8_t b, bool lowerCase, bool nbsp) {
    std::string s;
    AppendPETSCIIasHTML(s, b, lowerCase, nbsp);
    return s;
}

}  // namespace listavo
