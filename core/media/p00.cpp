// PC64 files (P00, S00, ...): an 8-byte signature, the 16-byte name, two zero
// bytes, then the file exactly as a .prg holds it.
#include <algorithm>
#include <cstring>

#include "media/entry_names.h"
#include "media/media_readers.h"

namespace listavo {

namespace {

constexpr std::size_t kHeaderSize = 26;

}  // namespace

Directory ReadPc64Directory(const Media& m) {
    Directory dir;
    dir.kind = MediaKind::P00;
    const std::span<const std::uint8_t> b = m.bytes;
    // The size is tested first, so the comparison never reads past a short file. Its eight bytes
    // are the seven letters and the zero that ends the literal.
    if (b.size() < kHeaderSize || std::memcmp(b.data(), "C64File", 8) != 0) {
        dir.status = Status::Error(Code::NotP00, m.name);
        return dir;
    }
    DirEntry entry;
    std::string name = NameField(b.subspan(8, 16));
    // NameField ends a name at $A0; a name filled up with zero bytes is cut here.
    name.erase(std::find(name.begin(), name.end(), '\0'), name.end());
    entry.name = std::move(name);
    entry.offset = kHeaderSize;
    entry.length = static_cast<std::uint32_t>(b.size() - kHeaderSize);
    // Rounds up to blocks of 254 bytes: 254 bytes give 507 / 254 = 1, 255 give 508 / 254 = 2.
    entry.blocks = (entry.length + 253) / 254;
    // The extension's letter tells the type: P00 program, S00 sequential, ...
    const std::size_t dot = m.name.rfind('.');
    // Setting bit 0x20 lowers an ASCII capital: 'S' (0x53) becomes 's' (0x73). A name without a
    // dot, or ending in one, counts as a program.
    const char letter = dot == std::string::npos || dot + 1 >= m.name.size()
                            ? 'p'
                            : static_cast<char>(m.name[dot + 1] | 0x20);
    switch (letter) {
        case 's': entry.type = FileType::Seq; break;
        case 'u': entry.type = FileType::Usr; break;
        case 'r': entry.type = FileType::Rel; break;
        case 'd': entry.type = FileType::Del; break;
        default: entry.type = FileType::Prg; break;
    }
    dir.entries.push_back(std::move(entry));
    return dir;
}

EntryBytes ReadPc64Entry(const Media& m, const DirEntry& entry) {
    EntryBytes out;
    // Summed in 64 bits, so that a large offset and length cannot wrap round and pass; the copy
    // below relies on this test.
    if (std::uint64_t{entry.offset} + entry.length > m.bytes.size()) {
        out.status = Status::Error(EntryLabel(m, entry) + ": runs past the end of the file.");
        return out;
    }
    out.bytes.assign(m.bytes.begin() + entry.offset, m.bytes.begin() + entry.offset + entry.length);
    return out;
}

}  // namespace listavo
