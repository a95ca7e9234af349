#include "machine/machine.h"

#include <array>

namespace listavo {

namespace {

// Sizes are each machine's BASIC bytes free at power-on (the VIC-20 and PET
// with their largest usual memory), as the file holds at most that much.
constexpr std::array<MachineInfo, 7> kMachines = {{
    {Machine::Auto, "auto", "Automatic", "", Dialect::Basic35, kMaxFileSize, TextNames::Plus4, 0x1001,
     Glyphs::Plus4},
    {Machine::Plus4, "plus4", "Plus/4", "a Plus/4", Dialect::Basic35, kMaxFileSize, TextNames::Plus4, 0x1001,
     Glyphs::Plus4},
    {Machine::C64, "c64", "C64", "a C64", Dialect::Basic2, 38911, TextNames::C64, 0x0801, Glyphs::C64},
    {Machine::Simons, "simons", "C64", "a C64 with Simons' BASIC", Dialect::Simons, 30719, TextNames::C64, 0x0801,
     Glyphs::C64},
    {Machine::C128, "c128", "C128", "a C128", Dialect::Basic7, 58111, TextNames::C128, 0x1C01, Glyphs::C64},
    {Machine::Vic20, "vic20", "VIC-20", "a VIC-20", Dialect::Basic2, 28159, TextNames::C64, 0x1001, Glyphs::C64},
    {Machine::Pet, "pet", "PET", "a PET", Dialect::Basic4, 31743, TextNames::C64, 0x0401, Glyphs::C64},
}};

constexpr std::uint8_t kQuote = 0x22, kSimonsPrefix = 0x64;

bool HasSimonsTokens(const ProgramImage& image) {
    const KeywordTable& simons = Keywords(Dialect::Simons);
    const std::int64_t load = image.LoadAddress();
    const std::int64_t end = image.byteCount;
    std::int64_t at = 2;
    // Follows the links while each one moves forward; any other link ends the search.
    while (at + 4 < end && (image.At(at) | image.At(at + 1)) != 0) {
        const std::int64_t next = (image.At(at) | image.At(at + 1) << 8) - load + 2;
        bool quote = false;
        for (std::int64_t i = at + 4; i + 1 < end && image.At(i) != 0; ++i) {
            const std::uint8_t b = image.At(i);
            if (b == kQuote) quote = !quote;
            if (quote) continue;
            if (b == token::Rem) break;
            const std::uint8_t pair[2] = {b, image.At(i + 1)};
            if (b == kSimonsPrefix && simons.At(pair).size == 2) return true;
        }
        if (next <= at) return false;
        at = next;
    }
    return false;
}

}  // namespace

std::span<const MachineInfo> Machines() { return kMachines; }

const MachineInfo& Info(Machine m) { return kMachines[static_cast<std::size_t>(m)]; }

std::optional<Machine> MachineForKey(std::string_view key) {
    for (const MachineInfo& m : kMachines) {
        if (m.key == key) return m.machine;
    }
    return std::nullopt;
}

Machine DetectMachine(const ProgramImage& image) {
    if (image.byteCount < 2) return Machine::Plus4;
    switch (image.LoadAddress()) {
        case 0x0801: return HasSimonsTokens(image) ? Machine::Simons : Machine::C64;
        case 0x1C01: return Machine::C128;
        case 0x0401: return Machine::Pet;
        case 0x1201: return Machine::Vic20;
        // $1001 is also an unexpanded VIC-20's, whose BASIC 2.0 lists the same as 3.5.
        default: return Machine::Plus4;
    }
}

Machine ResolveMachine(Machine choice, const ProgramImage& image) {
    return choice == Machine::Auto ? DetectMachine(image) : choice;
}

Status CheckMachineSize(const ProgramImage& image, Machine m) {
    const MachineInfo& info = Info(m);
    if (m == Machine::Plus4 || image.byteCount <= info.maxFileSize) return Status::Success();
    return Status::Error(Code::TooLargeForMachine, std::string(info.name));
}

std::string MachineTitle(Machine m) {
    const MachineInfo& info = Info(m);
    return std::string(info.label) + ", " + std::string(Keywords(info.dialect).name);
}

std::string PageProgramName(std::string_view programName, Machine m) {
    if (m == Machine::Plus4 || m == Machine::Auto) return std::string(programName);
    return std::string(programName) + " (" + MachineTitle(m) + ")";
}

}  // namespace listavo
