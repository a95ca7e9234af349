#include "media/entry_program.h"

#include "chain/line_chain.h"
#include "image/program_bytes.h"
#include "media/entry_names.h"
#include "media/media_image.h"

namespace listavo {

namespace {

EntryConversion Skip(std::string text) {
    return {EntryOutcome::NotBasic, Status::Information(std::move(text)), {}, 0};
}

EntryConversion Checked(const Media& media, const DirEntry& entry, ProgramImage& image, Machine choice) {
    const std::string label = EntryLabel(media, entry);
    if (entry.type != FileType::Prg)
        return Skip(label + ": a " + std::string(FileTypeName(entry.type)) + " file, not a BASIC program.");
    const EntryBytes bytes = ReadEntry(media, entry);
    if (!bytes.status) return {EntryOutcome::Refused, bytes.status, {}, 0};
    // Programs that are not BASIC (machine code, data) fail the size rules
    // or the chain check; that is no fault of the image.
    if (const Status s = ReadPrgBytes(image, bytes.bytes, label); !s)
        return Skip(s.message().text.substr(0, label.size() + 2) + "not a BASIC program (" +
                    s.message().text.substr(label.size() + 2) + ")");
    const Machine machine = ResolveMachine(choice, image);
    if (const Status s = CheckMachineSize(image, machine); !s)
        return Skip(label + ": not a BASIC program (" + s.message().text + ")");
    const ChainCheck chain = ChkPrg(image);
    if (!chain.status) return Skip(label + ": not a BASIC program (" + chain.status.message().text + ")");
    return {EntryOutcome::Converted, Status::Success(), {}, chain.numberWidth, machine};
}

}  // namespace

Status FillFromEntry(ProgramImage& image, const Media& media, const DirEntry& entry) {
    const EntryBytes bytes = ReadEntry(media, entry);
    if (!bytes.status) return bytes.status;
    return ReadPrgBytes(image, bytes.bytes, EntryLabel(media, entry));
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
    if (!build.status) {
        return {EntryOutcome::Refused, Status::Error(EntryLabel(media, entry) + ": " + build.status.message().text),
                {}, 0};
    }
    c.listing = std::move(build.listing);
    return c;
}

}  // namespace listavo
