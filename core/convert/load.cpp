/*
 * Reads a source into a program image, then has Judge settle the machine, check size and line
 * chain, and make the listing. Load and LoadFile differ in how they read but both end in Judge.
 * Since the image stays with the program, Rejudge can repeat the judging without reading again,
 * and Relist only the listing. JudgeEntries gives verdicts for a whole directory and keeps no
 * programs.
 */
#include "convert/load.h"

#include <unordered_map>

#include "chain/line_chain.h"
#include "image/program_bytes.h"
#include "media/entry_names.h"
#include "media/entry_program.h"
#include "text/text_file.h"

namespace listavo {

namespace {

LoadedProgram Refused(Status status) {
    // The image stays null, which is how Rejudge and Loaded() know that nothing was read.
    LoadedProgram p;
    p.status = std::move(status);
    return p;
}

// The checks and the listing, on an image already filled.
void Judge(LoadedProgram& p, const Options& options) {
    // Cleared before any check, because Rejudge passes a program that may already be listed: an
    // early return below must not leave the old listing beside a new refusal. Image and notes
    // stay.
    p.listing.clear();
    p.numberWidth = 0;
    p.foundBecause.clear();
    if (options.machine != Machine::Auto) {
        p.machine = options.machine;
    } else if (p.fromText) {
        // Tokenized for the machine its load address names; what the text
        // does was read with that machine's keywords, and tells no other.
        p.machine = MachineForLoadAddress(p.image->LoadAddress());
    } else {
        Detection found = Detect(*p.image);
        p.machine = found.machine;
        p.foundBecause = std::move(found.reason);
    }
    // The limit depends on the machine, so this comes after the choice. A refusal keeps the image,
    // and another machine can still be tried.
    if (Status fits = CheckMachineSize(*p.image, p.machine); !fits) {
        p.status = std::move(fits);
        return;
    }
    const ChainCheck chain = ChkPrg(*p.image);
    if (!chain.status) {
        p.status = chain.status;
        return;
    }
    ListingBuild build =
        ProcessPrg(*p.image, chain.numberWidth, {options.format, options.indented, Info(p.machine).dialect});
    if (!build.status) {
        p.status = std::move(build.status);
        return;
    }
    // Set outright, as the status may still hold the refusal of an earlier machine.
    p.status = Status::Success();
    p.numberWidth = chain.numberWidth;
    p.listing = std::move(build.listing);
}

// A tokenized text read as the .prg file it stands for.
Status FillFromText(ProgramImage& image, std::string_view text, const TextChoice& choice, std::vector<Message>& notes) {
    const TokenizedText prg = Tokenize(text, choice);
    if (!prg.status) return prg.status;
    if (prg.formsDisagree) {
        notes.push_back({MessageKind::Information,
                         prg.letters == LetterCase::Upper
                             ? "Read in capitals, though the text has lower-case letters outside strings."
                             : "Read in the lower-case form, though every letter outside strings is a capital."});
    }
    // Warnings do not refuse the text; they travel with the program as notes.
    for (const std::string& warning : prg.warnings) notes.push_back({MessageKind::Information, warning});
    FillFromBuffer(image, prg.bytes);
    return Status::Success();
}

// Messages about text name the text, when it has a name.
Status Named(Status s, std::string_view name) {
    if (s || name.empty()) return s;
    return Status::Error(std::string(name) + ": " + s.message().text);
}

}  // namespace

Machine TextMachine(const TextChoice& choice) {
    if (choice.machine != Machine::Auto) return choice.machine;
    return choice.loadAddress ? MachineForLoadAddress(*choice.loadAddress) : Machine::Plus4;
}

TokenizeOptions TokenizeOptionsFor(const TextChoice& choice) {
    const MachineInfo& info = Info(TextMachine(choice));
    TokenizeOptions t;
    t.dialect = info.dialect;
    // What the choice leaves open comes from the machine; an unset letter form is passed on unset.
    t.loadAddress = choice.loadAddress.value_or(info.loadAddress);
    t.names = choice.names.value_or(info.names);
    t.letters = choice.letters;
    t.strict = choice.strict;
    return t;
}

TokenizedText Tokenize(std::string_view text, const TextChoice& choice) {
    return TokenizeText(text, TokenizeOptionsFor(choice));
}

LoadedProgram Load(const ProgramSource& source, const Options& options, TextChoice text) {
    LoadedProgram p;
    p.image = std::make_unique<ProgramImage>();
    Status read = Status::Success();
    switch (source.kind) {
        case ProgramSource::Kind::ProgramBytes: read = ReadPrgBytes(*p.image, source.bytes); break;
        case ProgramSource::Kind::TextListing: {
            // The text's own choice wins, then the options'. If both are automatic, TextMachine
            // goes by the load address, else takes the Plus/4.
            if (text.machine == Machine::Auto) text.machine = options.machine;
            const std::string_view chars(reinterpret_cast<const char*>(source.bytes.data()), source.bytes.size());
            read = Named(FillFromText(*p.image, chars, text, p.notes), source.name);
            // Set before Judge runs, which then goes by the load address and does not call Detect.
            p.fromText = true;
            break;
        }
        // Both pointers must be set, as ProgramSource::Entry does.
        case ProgramSource::Kind::ImageEntry: read = FillFromEntry(*p.image, *source.media, *source.entry); break;
    }
    // A failed read returns a fresh program, without the image begun above; a refusal by Judge
    // keeps it.
    if (!read) return Refused(std::move(read));
    Judge(p, options);
    return p;
}

std::string MachineShown(Machine listedAs, Machine choice, bool fromText, std::string_view foundBecause) {
    const std::string title = MachineTitle(listedAs);
    if (choice != Machine::Auto) return "Listed as " + title;
    if (fromText) return "Listed as " + title + " (a text listing names no machine)";
    return "Found: " + title + (foundBecause.empty() ? "" : " (" + std::string(foundBecause) + ")");
}

std::string MachineShown(const LoadedProgram& program, Machine choice) {
    return MachineShown(program.machine, choice, program.fromText, program.foundBecause);
}

std::string MachineFoundNote(const LoadedProgram& program, Machine choice) {
    // Loaded() is tested before the load address is read, since the image may be null.
    if (choice != Machine::Auto || program.fromText || !program.Loaded() ||
        program.machine == MachineForLoadAddress(program.image->LoadAddress()))
        return {};
    return MachineShown(program, choice);
}

LoadedProgram LoadFile(const std::string& path, const Options& options) {
    if (IsTextListingPath(path)) {
        const TextFile file = ReadTextFile(path);
        if (!file.status) return Refused(file.status);
        // The source only views `file.text` and `path`, and both last until Load returns.
        return Load(ProgramSource::Text(file.text, path), options);
    }
    LoadedProgram p;
    p.image = std::make_unique<ProgramImage>();
    if (Status read = ReadPrg(*p.image, path); !read) return Refused(std::move(read));
    Judge(p, options);
    return p;
}

void Rejudge(LoadedProgram& program, const Options& options) {
    if (program.image) Judge(program, options);
}

void Relist(LoadedProgram& program, const Options& options) {
    // The checks passed when the program was loaded and cannot differ with
    // the format options; only the listing changes.
    if (!program.Loaded()) return;
    // Uses the machine and number width found when judging, not `options.machine`; a new machine
    // choice has to go through Rejudge.
    program.listing = ProcessPrg(*program.image, program.numberWidth,
                                 {options.format, options.indented, Info(program.machine).dialect})
                          .listing;
}

std::vector<EntryVerdict> JudgeEntries(const Media& media, const Directory& directory, Machine choice) {
    std::vector<EntryVerdict> out;
    out.reserve(directory.entries.size());
    // One image serves every check in turn, so nothing may rely on its bytes after the loop.
    const auto scratch = std::make_unique<ProgramImage>();
    // One look per file, however many names it has in the directory.
    std::unordered_map<std::uint64_t, std::size_t> looked;
    for (const DirEntry& entry : directory.entries) {
        if (entry.type == FileType::Prg) {
            // Stores the index this entry's verdict is about to get. If entries 0 and 2 name the
            // same file, the second try_emplace finds 0 and the verdict is copied from there. Each
            // pass adds exactly one verdict, so verdicts and directory entries share their
            // indexes.
            const auto [same, fresh] = looked.try_emplace(SameFileKey(media, entry), out.size());
            if (!fresh) {
                EntryVerdict v = out[same->second];
                out.push_back(std::move(v));
                continue;
            }
        }
        const EntryConversion c = CheckEntry(media, entry, *scratch, choice);
        EntryVerdict v;
        v.openable = c.outcome == EntryOutcome::Converted;
        v.machine = c.machine;
        if (!v.openable) {
            v.reason = c.status.message().text;
            // The directory line names the entry already.
            if (const std::string label = EntryLabel(media, entry) + ": "; v.reason.starts_with(label))
                v.reason.erase(0, label.size());
        }
        out.push_back(std::move(v));
    }
    return out;
}

}  // namespace listavo
