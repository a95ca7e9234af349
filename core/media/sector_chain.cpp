#include "media/sector_chain.h"

#include <vector>

#include "image/program_image.h"

namespace listavo {

namespace {

std::string Where(int track, int sector) {
    return "track " + std::to_string(track) + " sector " + std::to_string(sector);
}

}  // namespace

Status FollowChain(const DiskSectors& disk, int track, int sector, const std::string& what,
                   const SectorVisitor& visit) {
    const DiskLayout& layout = disk.layout();
    std::vector<bool> visited(static_cast<std::size_t>(layout.TotalSectors()), false);
    while (true) {
        const std::optional<int> index = layout.Index(track, sector);
        if (!index) return Status::Error(what + ": the chain points to " + Where(track, sector) + ", which the disk does not have.");
        if (visited[static_cast<std::size_t>(*index)])
            return Status::Error(what + ": the chain loops back to " + Where(track, sector) + ".");
        visited[static_cast<std::size_t>(*index)] = true;
        const std::span<const std::uint8_t> s = disk.Sector(track, sector);
        if (s.empty())
            return Status::Error(what + ": " + Where(track, sector) + " lies past the end of the image (truncated?).");
        if (!visit(s)) return Status::Success();
        if (s[0] == 0) return Status::Success();
        track = s[0];
        sector = s[1];
    }
}

Status ReadChainBytes(const DiskSectors& disk, int track, int sector, const std::string& what,
                      std::vector<std::uint8_t>& out) {
    out.clear();
    return FollowChain(disk, track, sector, what, [&out](std::span<const std::uint8_t> s) {
        // On the last sector the second link byte is the index of its last used byte.
        const std::size_t end = s[0] != 0 ? kSectorSize : (s[1] >= 2 ? std::size_t{s[1]} + 1 : 2);
        out.insert(out.end(), s.begin() + 2, s.begin() + static_cast<std::ptrdiff_t>(end));
        // Past the largest program file the rest is never used (the size rule
        // refuses it anyway): a hostile directory of many entries sharing one
        // long chain then costs no more than that each.
        return out.size() <= static_cast<std::size_t>(kMaxFileSize);
    });
}

}  // namespace listavo
