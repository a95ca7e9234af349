/*
 * Renders listing lines as UTF-8 text through a table that maps each PETSCII byte to its finished
 * string. BuildListingText makes the table once, then AppendLineText looks up every character of
 * every line in it and drops the span markers.
 */
#include "listing/listing_text.h"

#include <cstdint>

#include "charmap/petscii.h"

namespace listavo {

namespace {

bool PrivateUse(char32_t cp) { return cp >= 0xE000 && cp <= 0xF8FF; }

}  // namespace

TextCharTable MakeTextCharTable(const TextCharacters& how) {
    TextCharTable table;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        std::string& text = table[static_cast<std::size_t>(b)];
        // Only with standard set does a private-use result become a braced name; a byte without a
        // name becomes its two hex digits, so 0x9A would read {$9a}.
        if (how.standard && PrivateUse(PETSCIItoCodePoint(byte, how.lowerCase, how.glyphs, true))) {
            const std::string_view name = MnemonicFor(byte, how.names);
            if (!name.empty()) {
                text = "{" + std::string(name) + "}";
            } else {
                static constexpr char kHex[] = "0123456789abcdef";
                text = {'{', '$', kHex[b >> 4], kHex[b & 15], '}'};
            }
            continue;
        }
        AppendPETSCIIasUTF8(text, byte, how.lowerCase, how.glyphs, how.standard);
    }
    return table;
}

void AppendLineText(std::string& out, std::string_view line, const TextCharTable& table) {
    // A zero byte opens a span (its class digit follows) or closes the open one.
    bool open = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\0') {
            // The cast matters where char is signed: byte 0xC1 would otherwise be a negative
            // index.
            out += table[static_cast<std::uint8_t>(line[i])];
        } else if (open) {
            open = false;
        } else {
            // Skips the class digit, which would otherwise come out as text.
            ++i;
            open = true;
        }
    }
}

std::string BuildListingText(const Listing& listing, const TextCharacters& how, std::span<const std::string> checksums) {
    const TextCharTable table = MakeTextCharTable(how);
    std::string out;
    for (std::size_t i = 0; i < listing.size(); ++i) {
        AppendLineText(out, listing[i], table);
        // Lines beyond the end of checksums get no tab or checksum.
        if (i < checksums.size()) out += "\t<" + checksums[i] + ">";
        out += '\n';
    }
    return out;
}

}  // namespace listavo
