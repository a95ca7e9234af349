/*
 * Lays out disk images as one flat run of 256-byte sectors, and tape and PC64 files as a header
 * followed by the programs' bytes. The DiskWriter constructor sizes the image and writes the
 * header and first directory sector, so AddFile can start at once. AddFile then fills a directory
 * entry and a chain of data sectors, with freeTrack_ and freeSector_ marking where the next chunk
 * goes and entries_ the next slot. Access by track and sector goes through Sector, which checks
 * the range.
 */
#include "media_writer.h"

#include <algorithm>
#include <stdexcept>

namespace testprg {

namespace {

// Fills a fixed-width field: longer names are cut at `width`, shorter ones padded, and no closing
// zero is added. "HELLO" in 16 bytes gives five letters and eleven pads.
void PutName(std::uint8_t* at, const std::string& name, std::size_t width, std::uint8_t pad) {
    for (std::size_t i = 0; i < width; ++i) at[i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : pad;
}

}  // namespace

DiskWriter::DiskWriter(Kind kind, const std::string& name, const std::string& id) : kind_(kind) {
    int sectors = 0;
    // SectorsOn gives 0 past the last track, which ends the loop. A 35-track D64 has 357 + 133 +
    // 108 + 85 = 683 sectors, or 174848 bytes.
    for (int t = 1; SectorsOn(t) > 0; ++t) sectors += SectorsOn(t);
    image_.assign(static_cast<std::size_t>(sectors) * 256, 0);
    const int dt = DirectoryTrack();
    std::uint8_t* header = Sector(dt, 0);
    if (kind_ == Kind::D81) {
        header[0] = 40;
        header[1] = 3;
        header[2] = 'D';
        PutName(header + 0x04, name, 16, 0xA0);
        PutName(header + 0x14, "", 2, 0xA0);
        PutName(header + 0x16, id, 2, 0x20);
        header[0x18] = 0xA0;
        header[0x19] = '3';
        header[0x1A] = 'D';
        for (int half = 0; half < 2; ++half) {
            std::uint8_t* bam = Sector(40, 1 + half);
            // One 6-byte entry per track, starting with its free count. The directory track, 40,
            // is the last of the first half and gets 0.
            for (int i = 0; i < 40; ++i) bam[0x10 + 6 * i] = (half * 40 + i + 1 == 40) ? 0 : 40;
        }
        Sector(40, 3)[1] = 0xFF;
    } else {
        header[0] = 18;
        header[1] = 1;
        header[2] = 'A';
        // Stops at 35 for the 40-track kind too: an entry for track 36 would start at 0x90, where
        // the disk name goes.
        for (int t = 1; t <= 35; ++t) header[4 * t] = static_cast<std::uint8_t>(t == 18 ? 0 : SectorsOn(t));
        PutName(header + 0x90, name, 16, 0xA0);
        PutName(header + 0xA0, "", 2, 0xA0);
        PutName(header + 0xA2, id, 2, 0x20);
        header[0xA4] = 0xA0;
        header[0xA5] = '2';
        header[0xA6] = 'A';
        Sector(18, 1)[1] = 0xFF;
    }
}

int DiskWriter::DirectoryTrack() const { return kind_ == Kind::D81 ? 40 : 18; }

int DiskWriter::SectorsOn(int track) const {
    if (kind_ == Kind::D81) return track >= 1 && track <= 80 ? 40 : 0;
    const int tracks = kind_ == Kind::D64x40 ? 40 : 35;
    if (track < 1 || track > tracks) return 0;
    return track <= 17 ? 21 : track <= 24 ? 19 : track <= 30 ? 18 : 17;
}

// Adds up the sectors of the tracks before this one: on a D64, track 18 sector 0 is sector 357, at
// byte 91392.
std::size_t DiskWriter::Offset(int track, int sector) const {
    std::size_t index = static_cast<std::size_t>(sector);
    for (int t = 1; t < track; ++t) index += static_cast<std::size_t>(SectorsOn(t));
    return index * 256;
}

std::uint8_t* DiskWriter::Sector(int track, int sector) {
    if (sector < 0 || sector >= SectorsOn(track)) throw std::out_of_range("no such sector");
    return image_.data() + Offset(track, sector);
}

// Steps over the directory track: on a D64, track 17 sector 20 is followed by track 19 sector 0.
void DiskWriter::NextFree() {
    if (++freeSector_ < SectorsOn(freeTrack_)) return;
    freeSector_ = 0;
    if (++freeTrack_ == DirectoryTrack()) ++freeTrack_;
    // Past the last track the next write finds no sector and throws.
}

// Eight 32-byte slots to a sector: entry 9 of a D64 is the second slot of sector 2. Bytes 0 and 1
// of a sector's first slot hold the sector's link, so an entry's fields begin at byte 2.
std::uint8_t* DiskWriter::EntrySlot(int n) {
    const int first = kind_ == Kind::D81 ? 3 : 1;
    return Sector(DirectoryTrack(), first + n / 8) + 32 * (n % 8);
}

int DiskWriter::AddFile(const std::string& name, const Bytes& data, std::uint8_t typeByte) {
    const int n = entries_++;
    if (n % 8 == 0 && n > 0) {
        // Link the full directory sector to the next one on the directory track.
        const int first = kind_ == Kind::D81 ? 3 : 1;
        std::uint8_t* prev = Sector(DirectoryTrack(), first + n / 8 - 1);
        prev[0] = static_cast<std::uint8_t>(DirectoryTrack());
        prev[1] = static_cast<std::uint8_t>(first + n / 8);
        Sector(DirectoryTrack(), first + n / 8)[1] = 0xFF;
    }
    std::uint8_t* slot = EntrySlot(n);
    slot[2] = typeByte;
    slot[3] = static_cast<std::uint8_t>(freeTrack_);
    slot[4] = static_cast<std::uint8_t>(freeSector_);
    PutName(slot + 5, name, 16, 0xA0);
    std::size_t pos = 0;
    unsigned blocks = 0;
    // Runs at least once, so an empty file still takes one sector.
    do {
        std::uint8_t* s = Sector(freeTrack_, freeSector_);
        const std::size_t chunk = std::min<std::size_t>(254, data.size() - pos);
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(pos), chunk, s + 2);
        pos += chunk;
        ++blocks;
        // Moved on before the link is written, because the link names the sector the next chunk
        // will use.
        NextFree();
        if (pos < data.size()) {
            s[0] = static_cast<std::uint8_t>(freeTrack_);
            s[1] = static_cast<std::uint8_t>(freeSector_);
        } else {
            s[0] = 0;
            // In the last sector byte 1 is the index of the last byte used: 3 bytes of data give
            // 4, a full 254 give 255.
            s[1] = static_cast<std::uint8_t>(chunk + 1);
        }
    } while (pos < data.size());
    slot[30] = static_cast<std::uint8_t>(blocks & 0xFF);
    slot[31] = static_cast<std::uint8_t>(blocks >> 8);
    return n;
}

Bytes TapeImage(const std::string& tapeName, const std::vector<TapeFile>& files) {
    Bytes out(64 + 32 * files.size(), 0);
    const std::string sig = "C64 tape image file";
    std::copy(sig.begin(), sig.end(), out.begin());
    out[0x20] = 0x01;
    out[0x21] = 0x01;
    out[0x22] = static_cast<std::uint8_t>(files.size());
    out[0x24] = static_cast<std::uint8_t>(files.size());
    PutName(out.data() + 0x28, tapeName, 24, 0x20);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const TapeFile& f = files[i];
        // This pointer is good only until the insert below, which may move the buffer, so the
        // entry is filled in first. With one file the data starts at 64 + 32 = 96.
        std::uint8_t* e = out.data() + 64 + 32 * i;
        const std::size_t offset = out.size();
        // One past the last byte: 10 bytes loaded at 0x0801 end at 0x080B.
        const unsigned end = f.loadAddress + static_cast<unsigned>(f.data.size());
        e[0] = 1;
        e[1] = 0x82;
        e[2] = static_cast<std::uint8_t>(f.loadAddress & 0xFF);
        e[3] = static_cast<std::uint8_t>(f.loadAddress >> 8);
        e[4] = static_cast<std::uint8_t>(end & 0xFF);
        e[5] = static_cast<std::uint8_t>(end >> 8);
        for (int k = 0; k < 4; ++k) e[8 + k] = static_cast<std::uint8_t>(offset >> (8 * k));
        PutName(e + 0x10, f.name, 16, 0x20);
        out.insert(out.end(), f.data.begin(), f.data.end());
    }
    return out;
}

Bytes Pc64File(const std::string& name, const Bytes& prg) {
    Bytes out(26, 0);
    const std::string sig = "C64File";
    std::copy(sig.begin(), sig.end(), out.begin());
    PutName(out.data() + 8, name, 16, 0);
    out.insert(out.end(), prg.begin(), prg.end());
    return out;
}

}  // namespace testprg
