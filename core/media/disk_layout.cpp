/*
 * Turns a track and sector into a range of bytes in a disk image. A DiskLayout holds the track
 * count and sector total of one disk kind; ForSize or Standard picks it, and Index numbers its
 * sectors in track order. DiskSectors multiplies that number by the sector size and checks the
 * range against the bytes at hand. Tracks count from 1, sectors from 0.
 */
#include "media/disk_layout.h"

namespace listavo {

namespace {

// Zones of the 1541: the outer tracks hold more sectors.
int Sectors1541(int track) {
    if (track <= 17) return 21;
    if (track <= 24) return 19;
    if (track <= 30) return 18;
    return 17;
}

}  // namespace

DiskLayout::DiskLayout(MediaKind kind, int tracks) : kind_(kind), tracks_(tracks) {
    // SectorsOn reads kind_ and tracks_, so both must be set before this sum.
    for (int t = 1; t <= tracks_; ++t) total_ += SectorsOn(t);
}

int DiskLayout::SectorsOn(int track) const {
    if (track < 1 || track > tracks_) return 0;
    switch (kind_) {
        case MediaKind::D81: return 40;
        // The second side repeats the zones of the first: track 36 counts as track 1 and has 21
        // sectors.
        case MediaKind::D71: return Sectors1541(track > 35 ? track - 35 : track);
        default: return Sectors1541(track);
    }
}

std::optional<int> DiskLayout::Index(int track, int sector) const {
    if (sector < 0 || sector >= SectorsOn(track)) return std::nullopt;
    int index = sector;
    if (kind_ == MediaKind::D81) return (track - 1) * 40 + sector;
    // Track 18, sector 0 of a D64 comes after 17 tracks of 21 sectors: index 357.
    for (int t = 1; t < track; ++t) index += SectorsOn(t);
    return index;
}

std::optional<DiskLayout> DiskLayout::ForSize(MediaKind kind, std::size_t size) {
    const auto fits = [size](const DiskLayout& l) {
        const std::size_t plain = l.ImageBytes();
        // The error block adds one byte per sector: 683 sectors make 174848 bytes, or 175531 with
        // it.
        return size == plain || size == plain + static_cast<std::size_t>(l.TotalSectors());
    };
    switch (kind) {
        case MediaKind::D64:
            for (int tracks : {35, 40, 42}) {
                if (DiskLayout l(kind, tracks); fits(l)) return l;
            }
            return std::nullopt;
        case MediaKind::D71:
        case MediaKind::D81: {
            DiskLayout l = Standard(kind);
            if (fits(l)) return l;
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

DiskLayout DiskLayout::Standard(MediaKind kind) {
    switch (kind) {
        case MediaKind::D71: return DiskLayout(kind, 70);
        case MediaKind::D81: return DiskLayout(kind, 80);
        default: return DiskLayout(MediaKind::D64, 35);
    }
}

std::span<const std::uint8_t> DiskSectors::Sector(int track, int sector) const {
    const std::optional<int> index = layout_.Index(track, sector);
    if (!index) return {};
    const std::size_t offset = static_cast<std::size_t>(*index) * kSectorSize;
    // A sector that the image holds only in part counts as not there.
    if (offset + kSectorSize > image_.size()) return {};
    return image_.subspan(offset, kSectorSize);
}

}  // namespace listavo
