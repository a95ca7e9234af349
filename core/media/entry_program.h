#pragma once
// One entry of an image through the same steps as a .prg file: the size
// rules, the line chain check and the listing.

#include <string>

#include "image/program_image.h"
#include "listing/listing.h"
#include "machine/machine.h"
#include "media/directory.h"
#include "media/entry_names.h"
#include "status.h"

namespace listavo {

// Reads the entry's bytes into the program image under the size rules.
Status FillFromEntry(ProgramImage& image, const Media& media, const DirEntry& entry);

enum class EntryOutcome {
    Converted,
    NotBasic,  // another file type, machine code, data: skipped, not a fault
    Refused,   // a BASIC program that could not be read or listed
};

struct EntryConversion {
    EntryOutcome outcome = EntryOutcome::Refused;
    Status status = Status::Success();  // why it was skipped or refused
    Listing listing;
    int numberWidth = 0;
    Machine machine = Machine::Plus4;  // the one listed with
};

// Runs the whole load for one entry, listed as `choice` says (Auto: each
// entry's own machine). `image` is working space.
EntryConversion ConvertEntry(const Media& media, const DirEntry& entry, ProgramImage& image, ListingFormat format,
                             Machine choice = Machine::Auto);

// Entries of one key are one file under several names: a second directory
// entry on the same first sector, or tape entries at one offset (whatever
// end address each states). Such a file is read and shown once.
std::uint64_t SameFileKey(const Media& media, const DirEntry& entry);

// Only the checks (read, size, chain), for showing what can be chosen.
EntryConversion CheckEntry(const Media& media, const DirEntry& entry, ProgramImage& image,
                           Machine choice = Machine::Auto);

}  // namespace listavo
