/*
 * Joins the table of base machines and the table of BASIC variants into one set of rows, built on
 * first use and kept for the rest of the run. Lookups by Machine value, key or dialect read the
 * rows in value order, while Machines() hands out the same rows grouped by base machine. The size
 * check and the titles then work from a single row. A Machine value doubles as an index into the
 * rows, so the order of both tables matters.
 */
#include "machine/machine.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace listavo {

namespace {

// Sizes are each machine's BASIC bytes free at power-on (the VIC-20 and PET
// with their largest usual memory), as the file holds at most that much.
constexpr MachineInfo kBaseMachines[] = {
    {Machine::Auto, "auto", "Automatic", "", Dialect::Basic35, kMaxFileSize, TextNames::Plus4, 0x1001,
     Glyphs::Plus4, Machine::Auto},
    {Machine::Plus4, "plus4", "Plus/4", "a Plus/4", Dialect::Basic35, kMaxFileSize, TextNames::Plus4, 0x1001,
     Glyphs::Plus4, Machine::Plus4},
    {Machine::C64, "c64", "C64", "a C64", Dialect::Basic2, 38911, TextNames::C64, 0x0801, Glyphs::C64, Machine::C64},
    {Machine::Simons, "simons", "C64", "a C64 with Simons' BASIC", Dialect::Simons, 30719, TextNames::C64, 0x0801,
     Glyphs::C64, Machine::C64},
    {Machine::C128, "c128", "C128", "a C128", Dialect::Basic7, 58111, TextNames::C128, 0x1C01, Glyphs::C64,
     Machine::C128},
    {Machine::Vic20, "vic20", "VIC-20", "a VIC-20", Dialect::Basic2, 28159, TextNames::C64, 0x1001, Glyphs::C64,
     Machine::Vic20},
    {Machine::Pet, "pet", "PET", "a PET", Dialect::Basic4, 31743, TextNames::C64, 0x0401, Glyphs::C64, Machine::Pet},
    // BASIC text in the CBM-II's bank 1 reaches past what one file holds; the
    // C65's and MEGA65's ends below $FF00 as the C128's does.
    {Machine::CbmII, "cbm2", "CBM-II", "a CBM-II", Dialect::Basic2, kMaxFileSize, TextNames::C64, 0x0003,
     Glyphs::C64, Machine::CbmII},
    {Machine::C65, "c65", "C65", "a C65", Dialect::Basic2, 0xFF00 - 0x2001, TextNames::C128, 0x2001, Glyphs::C64,
     Machine::C65},
    {Machine::Mega65, "mega65", "MEGA65", "a MEGA65", Dialect::Basic2, 0xFF00 - 0x2001, TextNames::C128, 0x2001,
     Glyphs::C64, Machine::Mega65},
};

// The other BASIC versions, each on its machine: where a typed-in program
// starts (petcat's load address for the version), and where its BASIC
// memory ends. The base machines' own versions come first.
struct Variant {
    std::string_view dialect;  // petcat's name of the version
    Machine base;
    std::uint16_t loadAddress;
    // Zero in the rows below kBaseVersions, which lend only their dialect: neither address is read
    // there.
    std::int32_t memoryEnd;
};
// A variant's Machine value follows from its place here: the base rows take 0 to 9, so "1p"
// becomes 10 and "71" becomes 11. A row put in between shifts the values of those after it.
constexpr Variant kVariants[] = {
    {"4p", Machine::CbmII, 0x0003, 0}, {"10", Machine::C65, 0x2001, 0}, {"65", Machine::Mega65, 0x2001, 0},
    {"1p", Machine::Pet, 0x0401, 0x8000},
    {"71", Machine::C128, 0x1C01, 0xFF00},
    {"4e", Machine::C64, 0x0801, 0xA000}, {"a", Machine::C64, 0x0801, 0xA000},
    {"bk", Machine::C64, 0x0801, 0xA000}, {"blarg", Machine::C64, 0x0801, 0xA000},
    {"bob", Machine::C64, 0x0801, 0xA000}, {"bsx", Machine::C64, 0x0401, 0xA000},
    {"bwarsaw", Machine::C64, 0x0801, 0xA000}, {"bws", Machine::C64, 0x0801, 0xA000},
    {"bwsf", Machine::C64, 0x0801, 0xA000}, {"drago", Machine::C64, 0x0801, 0xA000},
    {"eve", Machine::C64, 0x0801, 0xA000}, {"exp64", Machine::C64, 0x0801, 0xA000},
    {"f", Machine::C64, 0x0801, 0xA000}, {"game", Machine::C64, 0x0801, 0xA000},
    {"graph", Machine::C64, 0x1001, 0xA000}, {"lightning", Machine::C64, 0x0801, 0xA000},
    {"magic", Machine::C64, 0x0801, 0xA000}, {"mdbasic", Machine::C64, 0x0801, 0xA000},
    {"pegasus", Machine::C64, 0x0401, 0xA000}, {"reu", Machine::C64, 0x0801, 0xA000},
    {"speech", Machine::C64, 0x0801, 0xA000}, {"superbas", Machine::C64, 0x0801, 0xA000},
    {"supergra", Machine::C64, 0x0801, 0xA000}, {"sxc", Machine::C64, 0x0801, 0xA000},
    {"tt64", Machine::C64, 0x5B01, 0xA000}, {"ultra", Machine::C64, 0x2C01, 0xA000},
    {"xbasic", Machine::C64, 0x0801, 0xA000},
    {"4v", Machine::Vic20, 0x1201, 0x8000}, {"5", Machine::Vic20, 0x1201, 0x8000},
    {"easy", Machine::Vic20, 0x3001, 0x8000}, {"exp20", Machine::Vic20, 0x0801, 0x8000},
    {"handy", Machine::Vic20, 0x1801, 0x8000}, {"mighty", Machine::Vic20, 0x3201, 0x8000},
    {"superexp", Machine::Vic20, 0x0401, 0x8000}, {"turtle", Machine::Vic20, 0x3701, 0x8000},
};
constexpr std::size_t kBaseVersions = 3;  // the first variants: the CBM-II's, C65's and MEGA65's own BASIC

// Rows by Machine value; display order is Machines()'.
struct Rows {
    // kBaseMachines fills the first places, so its order must match the enum's.
    std::vector<MachineInfo> byValue;
    std::vector<MachineInfo> shown;
    std::vector<std::string> names;  // "a C64 with Final Cartridge III", kept for the rows' views
};

const Rows& AllRows() {
    static const Rows rows = [] {
        Rows r;
        r.byValue.assign(std::begin(kBaseMachines), std::end(kBaseMachines));
        // The rows keep views into these strings. Were the vector to grow, it would move them, and
        // the view of a short string stored inside its own object would dangle.
        r.names.reserve(std::size(kVariants));
        for (std::size_t i = 0; i < std::size(kVariants); ++i) {
            const Variant& v = kVariants[i];
            // A name without a dialect still gets its row, with BASIC 2, so the values of later
            // rows stay put.
            const Dialect d = DialectForKey(v.dialect).value_or(Dialect::Basic2);
            // A copy, so that label, glyphs, text names and base carry over from the machine
            // unless replaced below.
            MachineInfo base = kBaseMachines[static_cast<std::size_t>(v.base)];
            if (i < kBaseVersions) {
                r.byValue[static_cast<std::size_t>(v.base)].dialect = d;
                continue;
            }
            r.names.push_back(std::string(base.name) + " with " + std::string(Row(d).name));
            // The index this row is about to get, which is how Info() finds it.
            base.machine = static_cast<Machine>(r.byValue.size());
            base.key = v.dialect;
            base.name = r.names.back();
            base.dialect = d;
            base.loadAddress = v.loadAddress;
            // For "4e" this is $A000 - $0801 = 38911, the same as the plain C64's limit.
            base.maxFileSize = std::min<std::int32_t>(v.memoryEnd - v.loadAddress, kMaxFileSize);
            r.byValue.push_back(base);
        }
        // Each machine, then its variants in the table's order.
        for (const MachineInfo& m : kBaseMachines) {
            // Simons has the C64 as its base, so it heads no group and is listed in the C64's.
            if (IsVariant(m)) continue;
            // Going by value puts the machine's own row ahead of its variants. Detect() relies on
            // that: it takes the first row of each base as the machine's own BASIC.
            for (const MachineInfo& row : r.byValue) {
                if (row.base == m.machine) r.shown.push_back(row);
            }
        }
        return r;
    }();
    return rows;
}

}  // namespace

std::span<const MachineInfo> Machines() { return AllRows().shown; }

// The index is not checked, so `m` must be a named machine or the value of an existing row. The
// reference stays valid for the rest of the run.
const MachineInfo& Info(Machine m) { return AllRows().byValue[static_cast<std::size_t>(m)]; }

std::optional<Machine> MachineForKey(std::string_view key) {
    for (const MachineInfo& m : AllRows().byValue) {
        if (m.key == key) return m.machine;
    }
    return std::nullopt;
}

// Keys are tried first, so a name that is both a key and a dialect means the row with that key.
std::optional<Machine> MachineForDialect(std::string_view name) {
    if (const auto m = MachineForKey(name)) return m;
    const auto d = DialectForKey(name);
    if (!d) return std::nullopt;
    for (const MachineInfo& m : AllRows().byValue) {
        // Auto carries the Plus/4's dialect and stands before it, so without this test BASIC 3.5
        // would resolve to Auto.
        if (m.machine != Machine::Auto && m.dialect == *d) return m.machine;
    }
    return std::nullopt;
}

Machine ResolveMachine(Machine choice, const ProgramImage& image) {
    return choice == Machine::Auto ? DetectMachine(image) : choice;
}

// The limit itself still fits: 38911 bytes pass for the C64, 38912 do not. The error carries the
// row's name for the message.
Status CheckMachineSize(const ProgramImage& image, Machine m) {
    const MachineInfo& info = Info(m);
    if (m == Machine::Plus4 || image.byteCount <= info.maxFileSize) return Status::Success();
    return Status::Error(Code::TooLargeForMachine, std::string(info.name));
}

// A variant shares its machine's label, so only the dialect's name after the comma tells the two
// apart.
std::string MachineTitle(Machine m) {
    const MachineInfo& info = Info(m);
    return std::string(info.label) + ", " + std::string(Keywords(info.dialect).name);
}

// Auto leaves the name bare too, as no machine has been settled on yet.
std::string PageProgramName(std::string_view programName, Machine m) {
    if (m == Machine::Plus4 || m == Machine::Auto) return std::string(programName);
    return std::string(programName) + " (" + MachineTitle(m) + ")";
}

}  // namespace listavo
