#include "text/mnemonics.h"

#include <array>

namespace listavo {

namespace {

// Colour names follow the Plus/4 keyboard where the C64 ones differ in meaning
// ({lblu}, {lgrn}); C64 names for the same bytes ({gry1}) are read as well.
constexpr Mnemonic kTable[] = {
    // Control codes.
    {"CTRL-A", 0x01, true}, {"CTRL-B", 0x02, true}, {"stop", 0x03, true}, {"CTRL-D", 0x04, true},
    {"wht", 0x05, true}, {"CTRL-F", 0x06, true}, {"CTRL-G", 0x07, true}, {"dish", 0x08, true},
    {"ensh", 0x09, true}, {"CTRL-K", 0x0B, true}, {"CTRL-L", 0x0C, true}, {"swlc", 0x0E, true},
    {"CTRL-O", 0x0F, true}, {"CTRL-P", 0x10, true}, {"down", 0x11, true}, {"rvon", 0x12, true},
    {"home", 0x13, true}, {"del", 0x14, true}, {"CTRL-U", 0x15, true}, {"CTRL-V", 0x16, true},
    {"CTRL-W", 0x17, true}, {"CTRL-X", 0x18, true}, {"CTRL-Y", 0x19, true}, {"CTRL-Z", 0x1A, true},
    {"esc", 0x1B, true}, {"red", 0x1C, true}, {"rght", 0x1D, true}, {"grn", 0x1E, true},
    {"blu", 0x1F, true},
    {"orng", 0x81, true}, {"flon", 0x82, true}, {"flof", 0x84, true}, {"f1", 0x85, true},
    {"f3", 0x86, true}, {"f5", 0x87, true}, {"f7", 0x88, true}, {"f2", 0x89, true},
    {"f4", 0x8A, true}, {"f6", 0x8B, true}, {"help", 0x8C, true}, {"sret", 0x8D, true},
    {"swuc", 0x8E, true}, {"blk", 0x90, true}, {"up", 0x91, true}, {"rvof", 0x92, true},
    {"clr", 0x93, true}, {"inst", 0x94, true}, {"brn", 0x95, true}, {"lred", 0x96, true},
    {"pink", 0x97, true}, {"blgn", 0x98, true}, {"lblu", 0x99, true}, {"lgrn", 0x9B, true},
    {"pur", 0x9C, true}, {"left", 0x9D, true}, {"yel", 0x9E, true}, {"cyn", 0x9F, true},
    // Keyboard graphics: the key pressed together with the Commodore or Shift key.
    {"CBM-K", 0xA1, true}, {"CBM-I", 0xA2, true}, {"CBM-T", 0xA3, true}, {"CBM-@", 0xA4, true},
    {"CBM-G", 0xA5, true}, {"CBM-+", 0xA6, true}, {"CBM-M", 0xA7, true}, {"CBM-POUND", 0xA8, true},
    {"SHIFT-POUND", 0xA9, true}, {"CBM-N", 0xAA, true}, {"CBM-Q", 0xAB, true}, {"CBM-D", 0xAC, true},
    {"CBM-Z", 0xAD, true}, {"CBM-S", 0xAE, true}, {"CBM-P", 0xAF, true}, {"CBM-A", 0xB0, true},
    {"CBM-E", 0xB1, true}, {"CBM-R", 0xB2, true}, {"CBM-W", 0xB3, true}, {"CBM-H", 0xB4, true},
    {"CBM-J", 0xB5, true}, {"CBM-L", 0xB6, true}, {"CBM-Y", 0xB7, true}, {"CBM-U", 0xB8, true},
    {"CBM-O", 0xB9, true}, {"SHIFT-@", 0xBA, true}, {"CBM-F", 0xBB, true}, {"CBM-C", 0xBC, true},
    {"CBM-X", 0xBD, true}, {"CBM-V", 0xBE, true}, {"CBM-B", 0xBF, true}, {"SHIFT-*", 0xC0, true},
    {"SHIFT-+", 0xDB, true}, {"CBM--", 0xDC, true}, {"SHIFT--", 0xDD, true}, {"CBM-*", 0xDF, true},

    // Read only: control letters that have a name of their own above.
    {"CTRL-C", 0x03, false}, {"CTRL-E", 0x05, false}, {"CTRL-H", 0x08, false}, {"CTRL-I", 0x09, false},
    {"CTRL-J", 0x0A, false}, {"CTRL-M", 0x0D, false}, {"CTRL-N", 0x0E, false}, {"CTRL-Q", 0x11, false},
    {"CTRL-R", 0x12, false}, {"CTRL-S", 0x13, false}, {"CTRL-T", 0x14, false},
    // Read only: other tools' and older spellings of the same bytes.
    {"dblu", 0x1F, false}, {"f8", 0x8C, false}, {"gry1", 0x97, false}, {"gry2", 0x98, false},
    {"gry3", 0x9B, false}, {"rvs on", 0x12, false}, {"rvs off", 0x92, false}, {"right", 0x1D, false},
    {"flash on", 0x82, false}, {"flash off", 0x84, false}, {"ylgrn", 0x96, false}, {"blgrn", 0x98, false},
    {"ltblu", 0x99, false}, {"dkblu", 0x9A, false}, {"ltgrn", 0x9B, false}, {"pi", 0xFF, false},
    {"SHIFT-SPACE", 0xA0, false}, {"SHIFT-^", 0xDE, false},
    {"SHIFT-A", 0xC1, false}, {"SHIFT-B", 0xC2, false}, {"SHIFT-C", 0xC3, false}, {"SHIFT-D", 0xC4, false},
    {"SHIFT-E", 0xC5, false}, {"SHIFT-F", 0xC6, false}, {"SHIFT-G", 0xC7, false}, {"SHIFT-H", 0xC8, false},
    {"SHIFT-I", 0xC9, false}, {"SHIFT-J", 0xCA, false}, {"SHIFT-K", 0xCB, false}, {"SHIFT-L", 0xCC, false},
    {"SHIFT-M", 0xCD, false}, {"SHIFT-N", 0xCE, false}, {"SHIFT-O", 0xCF, false}, {"SHIFT-P", 0xD0, false},
    {"SHIFT-Q", 0xD1, false}, {"SHIFT-R", 0xD2, false}, {"SHIFT-S", 0xD3, false}, {"SHIFT-T", 0xD4, false},
    {"SHIFT-U", 0xD5, false}, {"SHIFT-V", 0xD6, false}, {"SHIFT-W", 0xD7, false}, {"SHIFT-X", 0xD8, false},
    {"SHIFT-Y", 0xD9, false}, {"SHIFT-Z", 0xDA, false},
};

constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

constexpr auto kPreferred = [] {
    std::array<std::string_view, 256> names{};
    for (const Mnemonic& m : kTable) {
        if (m.preferred) names[m.byte] = m.name;
    }
    return names;
}();

}  // namespace

std::span<const Mnemonic> Mnemonics() { return kTable; }

std::string_view MnemonicFor(std::uint8_t b, ColourNames colours) {
    if (colours == ColourNames::C64) {
        // The C64's keys: its greys where the Plus/4 has other colours, and its
        // own light green and light blue.
        switch (b) {
            case 0x97: return "gry1";
            case 0x98: return "gry2";
            case 0x99: return "lgrn";
            case 0x9A: return "lblu";
            case 0x9B: return "gry3";
            default: break;
        }
    }
    return kPreferred[b];
}

std::optional<std::uint8_t> ByteForMnemonic(std::string_view name, ColourNames colours) {
    if (colours == ColourNames::C64) {
        if (SameIgnoringCase(name, "lgrn")) return 0x99;
        if (SameIgnoringCase(name, "lblu")) return 0x9A;
    }
    for (const Mnemonic& m : kTable) {
        if (SameIgnoringCase(m.name, name)) return m.byte;
    }
    return std::nullopt;
}

}  // namespace listavo
