#pragma once
// What a disk or tape image holds, as the machine's directory shows it, and
// where each file's bytes lie inside the image.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "status.h"

namespace listavo {

enum class MediaKind { D64, D71, D81, T64, P00 };

// The low bits of a directory entry's type byte. Values 5 to 7 appear on
// damaged or hand-edited disks; they are kept so that they can be shown.
enum class FileType : std::uint8_t { Del = 0, Seq = 1, Prg = 2, Usr = 3, Rel = 4, Other = 5 };

std::string_view FileTypeName(FileType type);  // "DEL", "SEQ", "PRG", "USR", "REL", "???"

struct DirEntry {
    std::string name;  // PETSCII bytes without the $A0 padding
    FileType type = FileType::Prg;
    bool closed = true;
    bool locked = false;
    unsigned blocks = 0;  // as the directory states it, not as counted
    // Disks: the first sector of the file's chain.
    std::uint8_t track = 0, sector = 0;
    // Tapes and PC64 files: the program's bytes after the load address.
    std::uint32_t offset = 0, length = 0;
    std::uint16_t loadAddress = 0;
};

struct Directory {
    MediaKind kind = MediaKind::D64;
    std::string diskName;  // PETSCII, padding removed
    std::string diskId;    // the five bytes after the name, e.g. "ID 2A"; empty for tapes
    std::optional<unsigned> blocksFree;  // disks only
    std::vector<DirEntry> entries;
    // Trouble found while listing (a looping or damaged directory, a short
    // image); the entries listed before it stay usable.
    Status status = Status::Success();
};

// An image file's bytes and the name that messages call it by (no folders).
struct Media {
    MediaKind kind = MediaKind::D64;
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct EntryBytes {
    Status status = Status::Success();
    std::vector<std::uint8_t> bytes;  // load address first, as in a .prg file
};

}  // namespace listavo
