#pragma once
// Follows a chain of linked sectors (directory or file) on a disk image. Each
// sector is visited at most once, so a damaged chain ends after at most as many
// steps as the disk has sectors, and nothing outside the image is read.

#include <functional>
#include <span>
#include <string>

#include "media/disk_layout.h"
#include "status.h"

namespace listavo {

// Called with each sector of the chain in order (all 256 bytes); return false
// to stop early.
using SectorVisitor = std::function<bool(std::span<const std::uint8_t> sector)>;

// `what` heads the messages, e.g. `games.d64 › "HELLO"` or `games.d64, directory`.
Status FollowChain(const DiskSectors& disk, int track, int sector, const std::string& what,
                   const SectorVisitor& visit);

// A file's bytes: every sector's bytes after the link, the last sector's only
// up to the position its link names.
Status ReadChainBytes(const DiskSectors& disk, int track, int sector, const std::string& what,
                      std::vector<std::uint8_t>& out);

}  // namespace listavo
