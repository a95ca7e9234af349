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
// Values past the named ones are further rows: a machine with an extension
// or another version of its BASIC (Machines() lists them all).
enum class Machine : std::uint8_t { Auto, Plus4, C64, Simons, C128, Vic20, Pet, CbmII, C65, Mega65 };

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
    // The machine whose hardware this is: itself, or the machine an
    // extension or another BASIC version runs on (Simons' BASIC's is the C64).
    Machine base;
};

// Every choice, Auto first, each machine followed by its extensions and
// other BASIC versions.
std::span<const MachineInfo> Machines();
const MachineInfo& Info(Machine m);
std::optional<Machine> MachineForKey(std::string_view key);
// The row that lists `name`'s BASIC: a machine's key, or petcat's name of a
// BASIC version ("2", "70", "superexp"); a version several machines share
// is its first machine's ("2" is the C64's).
std::optional<Machine> MachineForDialect(std::string_view name);
// Whether the row is an extension or another BASIC version of its machine.
inline bool IsVariant(const MachineInfo& m) { return m.base != m.machine; }

// The machine a program was saved on and why, for people ("pokes the VIC
// chip", "token $FE 02", "by its load address").
struct Detection {
    Machine machine = Machine::Plus4;
    std::string reason;
};

// Judged by the chips and memory the program pokes, peeks, waits on, calls
// or names with a number (an I/O chip's only; of a machine whose memory
// holds the program); then by the tokens that begin its statements outside
// strings, remarks and DATA (one that all of a machine's dialects lack, in
// more than a line in twenty, rules it out); then by its load address, and
// by the tokens only some machines have. A tie goes to the earlier row of
// Machines(). An extension's row is chosen only when its tokens leave no
// doubt, else the machine's first. Reads only the image's bytes read, once.
Detection Detect(const ProgramImage& image);
Machine DetectMachine(const ProgramImage& image);
// The machine a program at `address` is found as when nothing else tells.
Machine MachineForLoadAddress(std::uint16_t address);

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
