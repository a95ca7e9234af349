#pragma once
// Where a track and sector of a 1541, 1571 or 1581 disk lie inside its image.

#include <cstdint>
#include <optional>
#include <span>

#include "media/directory.h"

namespace listavo {

inline constexpr std::size_t kSectorSize = 256;

class DiskLayout {
public:
    // Tracks: 35, 40 or 42 for D64, 70 for D71, 80 for D81.
    DiskLayout(MediaKind kind, int tracks);

    // The layout an image of exactly this many bytes has (with or without the
    // error-byte block), if any.
    static std::optional<DiskLayout> ForSize(MediaKind kind, std::size_t size);
    // The smallest layout of the kind: a truncated image is read against it.
    static DiskLayout Standard(MediaKind kind);

    MediaKind kind() const { return kind_; }
    int tracks() const { return tracks_; }
    int SectorsOn(int track) const;  // 0 for a track the disk does not have
    int TotalSectors() const { return total_; }
    std::size_t ImageBytes() const { return static_cast<std::size_t>(total_) * kSectorSize; }
    // Running number of the sector (0 .. TotalSectors-1), or nothing when the
    // disk has no such track or sector.
    std::optional<int> Index(int track, int sector) const;

    // The header sector (disk name, ID) and the first directory sector.
    int DirectoryTrack() const { return kind_ == MediaKind::D81 ? 40 : 18; }
    int FirstDirectorySector() const { return kind_ == MediaKind::D81 ? 3 : 1; }

private:
    MediaKind kind_;
    int tracks_;
    int total_ = 0;
};

// Read access to the sectors of one image; never reaches past its bytes.
class DiskSectors {
public:
    DiskSectors(std::span<const std::uint8_t> image, DiskLayout layout) : image_(image), layout_(layout) {}
    const DiskLayout& layout() const { return layout_; }
    // Empty when the sector is not on the disk or lies past the image's end.
    std::span<const std::uint8_t> Sector(int track, int sector) const;

private:
    std::span<const std::uint8_t> image_;
    DiskLayout layout_;
};

}  // namespace listavo
