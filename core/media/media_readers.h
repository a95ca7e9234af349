#pragma once
// The readers of each image format, behind media_image.h.

#include "media/directory.h"

namespace listavo {

Directory ReadDiskDirectory(const Media& media);
EntryBytes ReadDiskEntry(const Media& media, const DirEntry& entry);

Directory ReadTapeDirectory(const Media& media);
EntryBytes ReadTapeEntry(const Media& media, const DirEntry& entry);

Directory ReadPc64Directory(const Media& media);
EntryBytes ReadPc64Entry(const Media& media, const DirEntry& entry);

// The name field of a directory entry: it ends at the first shifted blank ($A0).
std::string NameField(std::span<const std::uint8_t> field);

}  // namespace listavo
