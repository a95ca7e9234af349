#pragma once
// The machines whose programs we list: each one's BASIC dialect, memory and
// colour key names, and how a program's load address and tokens tell them apart.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "charmap/petscii.h"
#include "image/program_image.h"
#include "listing/keywords.h"
#include "status.h"
#include "text/mnemonics.h"

namespace listavo {

// Auto is a choice only: a program is always listed as one of the others.
enum class Machine : std::uint8_t { Auto, Plus4, C64, Simons, C128, Vic20, Pet };

struct MachineInfo {
    Machine machine;
    std::string_view key;    // command line and settings value: "c128"
    std::string_view label;  // for people: "C128", "Automatic"
    std::string_view name;   // in messages: "a C128"
    Dialect dialect;
    std::int32_t maxFileSize;  // load address included, as the file holds it
    TextNames names;
    std::uint16_t loadAddress;  // where a typed-in program starts
    // The VIC-20's and PET's own character ROMs have no verified source yet:
    // they borrow the C64's, the closest of those we have.
    Glyphs glyphs;
};

// Every choice, Auto first.
std::span<const MachineInfo> Machines();
const MachineInfo& Info(Machine m);
std::optional<Machine> MachineForKey(std::string_view key);

// The machine a program was saved on, judged by its load address and, at the
// C64's, by whether Simons' BASIC tokens appear outside strings and remarks.
// Reads only the image's bytes read.
Machine DetectMachine(const ProgramImage& image);

// `choice`, or the detected machine for Auto.
Machine ResolveMachine(Machine choice, const ProgramImage& image);

// Refuses a program larger than the machine's BASIC memory. The Plus/4's
// limit is the image's own, checked when the file is read.
Status CheckMachineSize(const ProgramImage& image, Machine m);

// The machine and its BASIC, for people: "C128, BASIC 7.0".
std::string MachineTitle(Machine m);

// The name a page shows for a program: the machine and dialect follow it,
// except for the Plus/4 whose pages name no machine.
std::string PageProgramName(std::string_view programName, Machine m);

}  // namespace listavo
