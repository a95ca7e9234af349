#include "media/entry_program.h"

#include <string_view>

#include "chain/line_chain.h"
#include "image/program_bytes.h"
#include "media/entry_names.h"
#include "media/media_image.h"

namespace listavo {

namespace {

EntryConversion Skip(std::string text) {
    return {EntryOutcome::NotBasic, Status::Information(std::move(text)), {}, 0};
}

// Why an entry that holds a program's bytes is no BASIC program, said once:
// "not a BASIC program" with the rule it broke, when that tells more.
std::string NotBasic(const std::string& label, std::string_view why) {
    return label + ": not a BASIC program" + (why.empty() ? "." : " (" + std::string(why) + ").");
}

// The rule a program's bytes broke, shortly, after "not a BASIC program".
std::string Cause(const Status& s) {
    switch (s.code()) {
        case Code::TooShort: return "too short";
        case Code::TooLarge: return "too large";
        case Code::TooLargeForMachine: return "too large for " + s.subject();
        case Code::EmptyProgram: return "empty";
        case Code::LineNumbersFall: return "its line numbers fall";
        default: return {};
    }
}

EntryConversion Checked(const Media& media, const DirEntry& entry, ProgramImage& image, Machine choice) {
    const std::string label = EntryLabel(media, entry);
    if (entry.type != FileType::Prg)
        return Skip(label + ": a " + std::string(FileTypeName(entry.type)) + " file, not a BASIC program.");
    // Directories use such entries as separator lines: they hold no file.
    if (entry.blocks == 0 && entry.track == 0 && (media.kind != MediaKind::T64 && media.kind != MediaKind::P00))
        return Skip(label + ": an empty entry (0 blocks), not a BASIC program.");
    const EntryBytes bytes = ReadEntry(media, entry);
    if (!bytes.status) return {EntryOutcome::Refused, bytes.status, {}, 0};
    // Programs that are not BASIC (machine code, data) fail the size rules
    // or the chain check; that is no fault of the image.
    if (const Status s = ReadPrgBytes(image, bytes.bytes, label); !s) return Skip(NotBasic(label, Cause(s)));
    const Machine machine = ResolveMachine(choice, image);
    if (const Status s = CheckMachineSize(image, machine); !s) return Skip(NotBasic(label, Cause(s)));
    const ChainCheck chain = ChkPrg(image);
    if (!chain.status) return Skip(NotBasic(label, Cause(chain.status)));
    return {EntryOutcome::Converted, Status::Success(), {}, chain.numberWidth, machine};
}

}  // namespace

Status FillFromEntry(ProgramImage& image, const Media& media, const DirEntry& entry) {
    const EntryBytes bytes = ReadEntry(media, entry);
    if (!bytes.status) return bytes.status;
    return ReadPrgBytes(image, bytes.bytes, EntryLabel(media, entry));
}

std::uint64_t SameFileKey(const Media& media, const DirEntry& entry) {
    if (media.kind == MediaKind::T64 || media.kind == MediaKind::P00) return entry.offset;
    return (std::uint64_t{entry.track} << 8) | entry.sector;
}

EntryConversion CheckEntry(const Media& media, const DirEntry& entry, ProgramImage& image, Machine choice) {
    return Checked(media, entry, image, choice);
}

EntryConversion ConvertEntry(const Media& media, const DirEntry& entry, ProgramImage& image, ListingFormat format,
                             Machine choice) {
    EntryConversion c = Checked(media, entry, image, choice);
    if (c.outcome != EntryOutcome::Converted) return c;
    format.dialect = Info(c.machine).dialect;
    ListingBuild build = ProcessPrg(image, c.numberWidth, format);
    // Machine code behind a BASIC start line can pass the chain check; what
    // cannot be listed is no BASIC program, as other such entries are not.
    if (!build.status) return Skip(NotBasic(EntryLabel(media, entry), {}));
    c.listing = std::move(build.listing);
    return c;
}

}  // namespace listavo
