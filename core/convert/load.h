#pragma once
// The one way in: a .prg file's bytes, a text listing or an entry of a disk
// or tape image becomes a checked program and its listing, judged for the
// machine chosen. The windows, the browser and the command line load here
// and nowhere else, so that no two of them can judge a program differently.
//
// bytes -> (read) program image -> (judge) machine, size, line chain -> listing

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/program_image.h"
#include "listing/listing.h"
#include "machine/machine.h"
#include "media/directory.h"
#include "options.h"
#include "status.h"
#include "text/text_reader.h"

namespace listavo {

// Where a program comes from. Views only: what they name outlives the load.
struct ProgramSource {
    enum class Kind { ProgramBytes, TextListing, ImageEntry };
    Kind kind = Kind::ProgramBytes;
    // How messages name it when the bytes carry no name of their own (a
    // browser's file, a tokenized text); empty for none.
    std::string_view name;
    std::span<const std::uint8_t> bytes;  // ProgramBytes: the .prg file; TextListing: the text
    const Media* media = nullptr;         // ImageEntry
    const DirEntry* entry = nullptr;      // ImageEntry

    static ProgramSource Program(std::span<const std::uint8_t> prg, std::string_view name = {}) {
        return {Kind::ProgramBytes, name, prg, nullptr, nullptr};
    }
    static ProgramSource Text(std::string_view text, std::string_view name = {}) {
        return {Kind::TextListing, name,
                {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, nullptr, nullptr};
    }
    static ProgramSource Entry(const Media& media, const DirEntry& entry) {
        return {Kind::ImageEntry, {}, {}, &media, &entry};
    }
};

// A text listing names no machine and no load address: what the user chose
// (or gave on the command line) decides both. Automatic takes the machine
// whose programs start at the load address given, else the Plus/4.
struct TextChoice {
    Machine machine = Machine::Auto;
    std::optional<std::uint16_t> loadAddress;
    std::optional<TextNames> names;
    std::optional<LetterCase> letters;
    bool strict = false;  // line numbers no editor stores are refused, not only warned about
};
Machine TextMachine(const TextChoice& choice);
TokenizeOptions TokenizeOptionsFor(const TextChoice& choice);
// A text listing as the .prg file it stands for, for `choice`'s machine.
TokenizedText Tokenize(std::string_view text, const TextChoice& choice);

// A program after a load: refused (status), or read, checked and listed.
struct LoadedProgram {
    Status status = Status::Success();
    // The bytes as read, kept whole: a later change of machine judges them
    // again, and the page offers them for download. Null when nothing was read.
    std::unique_ptr<ProgramImage> image;
    Machine machine = Machine::Plus4;  // the one it is listed as
    // Why Automatic found that machine ("pokes the VIC chip"); empty when chosen.
    std::string foundBecause;
    // Tokenized from a text, which names no machine: Automatic could not
    // find one, it took the Plus/4's (or the one a load address said).
    bool fromText = false;
    int numberWidth = 0;
    Listing listing;
    // Said, though the program loaded: a text read in another letter form than its look.
    std::vector<Message> notes;

    bool Loaded() const { return status.ok() && image != nullptr; }
};

// Reads and judges one source for `options` (their machine, format and
// numbered-list style). A text listing is tokenized for `text` (its machine
// defaulting to the options' choice).
LoadedProgram Load(const ProgramSource& source, const Options& options, TextChoice text = {});

// Which machine the program is listed as and how, the line every face
// shows: "Found: VIC-20, BASIC 2.0 (pokes the VIC chip)", "Listed as C128,
// BASIC 7.0". `choice` is the one the program was loaded or judged with.
std::string MachineShown(const LoadedProgram& program, Machine choice);
std::string MachineShown(Machine listedAs, Machine choice, bool fromText, std::string_view foundBecause);

// The same line when Automatic found another machine than the load address
// alone names, which the converter says of itself; empty otherwise.
std::string MachineFoundNote(const LoadedProgram& program, Machine choice);

// A file on disk: a text listing when its name says so (.txt, .bas), else a
// program. Images are told apart before this (ReadMediaFile).
LoadedProgram LoadFile(const std::string& path, const Options& options);

// The program read is judged again for another machine choice: it may be
// refused by one machine (too large) and taken by the next.
void Rejudge(LoadedProgram& program, const Options& options);

// The listing made again after a change of Format or Numbered list style.
void Relist(LoadedProgram& program, const Options& options);

// What an image entry is when listed for `choice`, for the pickers and the
// directory: can it be opened, and if not why (with no entry label, which the
// directory line shows already), and which machine it would be listed as.
struct EntryVerdict {
    bool openable = false;
    std::string reason;
    Machine machine = Machine::Plus4;
};
std::vector<EntryVerdict> JudgeEntries(const Media& media, const Directory& directory, Machine choice);

}  // namespace listavo
