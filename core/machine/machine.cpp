#include "machine/machine.h"

#include <array>

namespace listavo {

namespace {

// Sizes are each machine's BASIC bytes free at power-on (the VIC-20 and PET
// with their largest usual memory), as the file holds at most that much.
constexpr std::array<MachineInfo, 7> kMachines = {{
    {Machine::Auto, "auto", "Automatic", "", Dialect::Basic35, kMaxFileSize, ColourNames::Plus4, 0x1001,
     Glyphs::Plus4},
    {Machine::Plus4, "plus4", "Plus/4", "a Plus/4", Dialect::Basic35, kMaxFileSize, ColourNames::Plus4, 0x1001,
     Glyphs::Plus4},
    {Machine::C64, "c64", "C64", "a C64", Dialect::Basic2, 38911, ColourNames::C64, 0x0801, Glyphs::C64},
    {Machine::Simons, "simons", "C64", "a C64 with Simons' BASIC", Dialect::Simons, 30719, ColourNames::C64, 0x0801,
     Glyphs::C64},
    {Machine::C128, "c128", "C128", "a C128", Dialect::Basic7, 58111, ColourNames::C64, 0x1C01, Glyphs::C64},
    {Machine::Vic20, "vic20", "VIC-20", "a VIC-20", Dialect::Basic2, 28159, ColourNames::Plus4, 0x1001, Glyphs::C64},
    {Machine::Pet, "pet", "PET", "a PET", Dialect::Basic4, 31743, ColourNames::Plus4, 0x0401, Glyphs::C64},
}};

}  // namespace

std::span<const MachineInfo> Machines() { return kMachines; }

const MachineInfo& Info(Machine m) { return kMachines[static_cast<std::size_t>(m)]; }

std::optional<Machine> MachineForKey(std::string_view key) {
    for (const MachineInfo& m : kMachines) {
        if (m.key == key) return m.machine;
    }
    return std::nullopt;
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
