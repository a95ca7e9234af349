// Directories and files of 1541 (D64), 1571 (D71) and 1581 (D81) disks.
#include <algorithm>

#include "media/disk_layout.h"
#include "media/entry_names.h"
#include "media/media_readers.h"
#include "media/sector_chain.h"

namespace listavo {

namespace {

struct Layout {
    DiskLayout layout;
    Status note = Status::Success();
};

std::string_view KindName(MediaKind k) {
    switch (k) {
        case MediaKind::D71: return "D71";
        case MediaKind::D81: return "D81";
        default: return "D64";
    }
}

// An image of an unexpected size is read against the standard layout: what
// lies inside it stays readable, sectors past its end give messages.
Layout LayoutOf(const Media& m) {
    if (auto exact = DiskLayout::ForSize(m.kind, m.bytes.size())) return {*exact};
    const DiskLayout standard = DiskLayout::Standard(m.kind);
    const std::string sizes = std::to_string(m.bytes.size()) + " bytes, a " + std::string(KindName(m.kind)) +
                              " image has " + std::to_string(standard.ImageBytes());
    if (m.bytes.size() < standard.ImageBytes())
        return {standard, Status::Error(Code::ImageTruncated, m.name, sizes)};
    return {standard, Status::Error(Code::ImageSizeOdd, m.name, sizes)};
}

unsigned BlocksFree(const DiskSectors& disk) {
    const DiskLayout& l = disk.layout();
    unsigned free = 0;
    if (l.kind() == MediaKind::D81) {
        // Two BAM sectors of 40 tracks each, six bytes per track, the count first.
        for (int half = 0; half < 2; ++half) {
            const auto bam = disk.Sector(40, 1 + half);
            if (bam.empty()) continue;
            for (int i = 0; i < 40; ++i) {
                if (half * 40 + i + 1 == 40) continue;  // the directory track
                free += bam[static_cast<std::size_t>(0x10 + 6 * i)];
            }
        }
        return free;
    }
    const auto bam = disk.Sector(18, 0);
    if (bam.empty()) return 0;
    // The drive counts the first 35 tracks only, also on a 40-track disk.
    for (int t = 1; t <= 35; ++t) {
        if (t != 18) free += bam[static_cast<std::size_t>(4 * t)];
    }
    if (l.kind() == MediaKind::D71) {
        for (int t = 36; t <= 70; ++t) {
            if (t != 53) free += bam[static_cast<std::size_t>(0xDD + t - 36)];
        }
    }
    return free;
}

}  // namespace

std::string NameField(std::span<const std::uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0xA0});
    return std::string(field.begin(), end);
}

Directory ReadDiskDirectory(const Media& m) {
    Directory dir;
    dir.kind = m.kind;
    const Layout layout = LayoutOf(m);
    const DiskSectors disk(m.bytes, layout.layout);
    dir.status = layout.note;

    const int dirTrack = layout.layout.DirectoryTrack();
    const auto header = disk.Sector(dirTrack, 0);
    if (header.empty()) {
        dir.status = Status::Error(Code::ImageNoDirectory, m.name);
        return dir;
    }
    const std::size_t nameAt = m.kind == MediaKind::D81 ? 0x04 : 0x90;
    dir.diskName = NameField(header.subspan(nameAt, 16));
    dir.diskId.assign(header.begin() + static_cast<std::ptrdiff_t>(nameAt + 18),
                      header.begin() + static_cast<std::ptrdiff_t>(nameAt + 23));
    std::replace(dir.diskId.begin(), dir.diskId.end(), '\xA0', ' ');
    dir.blocksFree = BlocksFree(disk);

    // The drive starts at the first directory sector whatever the header's
    // link says; so do we.
    const Status walked = FollowChain(
        disk, dirTrack, layout.layout.FirstDirectorySector(), m.name + ", directory",
        [&dir](std::span<const std::uint8_t> s) {
            for (std::size_t slot = 0; slot < kSectorSize; slot += 32) {
                const auto e = s.subspan(slot, 32);
                if (e[2] == 0) continue;  // an unused or scratched slot
                DirEntry entry;
                entry.type = static_cast<FileType>(std::min<int>(e[2] & 0x07, 5));
                entry.closed = (e[2] & 0x80) != 0;
                entry.locked = (e[2] & 0x40) != 0;
                entry.track = e[3];
                entry.sector = e[4];
                entry.name = NameField(e.subspan(5, 16));
                entry.blocks = static_cast<unsigned>(e[30] | (e[31] << 8));
                dir.entries.push_back(std::move(entry));
            }
            return true;
        });
    if (!walked) dir.status = walked;
    return dir;
}

EntryBytes ReadDiskEntry(const Media& m, const DirEntry& entry) {
    EntryBytes out;
    const DiskSectors disk(m.bytes, LayoutOf(m).layout);
    out.status = ReadChainBytes(disk, entry.track, entry.sector, EntryLabel(m, entry), out.bytes);
    return out;
}

}  // namespace listavo
