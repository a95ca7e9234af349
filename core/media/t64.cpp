// Tape images (T64): a 64-byte header, a table of 32-byte entries, then the
// programs' bytes, each entry naming its load and end address and its offset.
#include <algorithm>
#include <cstring>

#include "media/entry_names.h"
#include "media/media_readers.h"

namespace listavo {

namespace {

constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kEntrySize = 32;

unsigned Word(std::span<const std::uint8_t> b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

// Tape names are padded with blanks as often as with shifted blanks.
std::string TrimPadding(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\xA0' || s.back() == '\0')) s.pop_back();
    return s;
}

}  // namespace

Directory ReadTapeDirectory(const Media& m) {
    Directory dir;
    dir.kind = MediaKind::T64;
    const std::span<const std::uint8_t> b = m.bytes;
    if (b.size() < kHeaderSize) {
        dir.status = Status::Error(Code::TapeTooShort, m.name);
        return dir;
    }
    dir.diskName = TrimPadding(std::string(b.begin() + 0x28, b.begin() + 0x40));
    // Writers disagree on which of the two counts they fill in; the table can
    // only be as long as the file holds.
    const std::size_t stated = std::max(Word(b, 0x22), Word(b, 0x24));
    // A table claiming no entries at all still holds the one a tape needs.
    const std::size_t claimed = std::max<std::size_t>(stated, 1);
    const std::size_t fits = (b.size() - kHeaderSize) / kEntrySize;
    if (stated > fits)
        dir.status = Status::Error(m.name + ": the entry table runs past the end of the image.");
    for (std::size_t i = 0; i < std::min(claimed, fits); ++i) {
        const auto e = b.subspan(kHeaderSize + i * kEntrySize, kEntrySize);
        if (e[0] != 1) continue;  // a free slot or a memory snapshot
        DirEntry entry;
        // The second byte is a directory type byte when its closed bit is set;
        // plenty of tapes leave it 0 or 1 for a program.
        entry.type = (e[1] & 0x80) ? static_cast<FileType>(std::min<int>(e[1] & 0x07, 5)) : FileType::Prg;
        entry.loadAddress = static_cast<std::uint16_t>(Word(e, 2));
        const unsigned end = Word(e, 4);
        entry.length = end > entry.loadAddress ? end - entry.loadAddress : 0;
        entry.offset = static_cast<std::uint32_t>(e[8] | (e[9] << 8) | (e[10] << 16)) |
                       (static_cast<std::uint32_t>(e[11]) << 24);
        entry.name = TrimPadding(NameField(e.subspan(0x10, 16)));
        entry.blocks = (entry.length + 2 + 253) / 254;
        dir.entries.push_back(std::move(entry));
    }
    return dir;
}

EntryBytes ReadTapeEntry(const Media& m, const DirEntry& entry) {
    EntryBytes out;
    if (entry.length == 0) {
        out.status = Status::Error(EntryLabel(m, entry) + ": its end address does not lie after its start address.");
        return out;
    }
    const std::uint64_t end = std::uint64_t{entry.offset} + entry.length;
    if (end > m.bytes.size()) {
        out.status = Status::Error(EntryLabel(m, entry) + ": its " + std::to_string(entry.length) +
                                   " bytes at offset " + std::to_string(entry.offset) +
                                   " run past the end of the image (" + std::to_string(m.bytes.size()) + " bytes).");
        return out;
    }
    out.bytes.resize(2 + std::size_t{entry.length});
    out.bytes[0] = static_cast<std::uint8_t>(entry.loadAddress & 0xFF);
    out.bytes[1] = static_cast<std::uint8_t>(entry.loadAddress >> 8);
    std::copy_n(m.bytes.begin() + entry.offset, entry.length, out.bytes.begin() + 2);
    return out;
}

}  // namespace listavo
