#pragma once
// A small writer of disk and tape images, independent of the readers under
// test, so that tests can build well-formed images and then damage them.

#include <cstdint>
#include <string>
#include <vector>

#include "test_programs.h"

namespace testprg {

class DiskWriter {
public:
    enum class Kind { D64, D64x40, D81 };
    // A formatted, empty disk; `name` and `id` are PETSCII (ASCII upper case reads as itself).
    DiskWriter(Kind kind, const std::string& name, const std::string& id = "AB");

    // Stores `data` in a chain of sectors and adds a directory entry. Files are
    // laid out one after the other from track 1 on, skipping the directory track.
    // Returns the index of the entry (0, 1, ...).
    int AddFile(const std::string& name, const Bytes& data, std::uint8_t typeByte = 0x82);

    // Where entry `n`'s slot and its first sector lie, to damage them.
    std::uint8_t* EntrySlot(int n);
    std::uint8_t* Sector(int track, int sector);
    int DirectoryTrack() const;

    Bytes& bytes() { return image_; }

private:
    int SectorsOn(int track) const;
    std::size_t Offset(int track, int sector) const;
    void NextFree();

    Kind kind_;
    Bytes image_;
    int freeTrack_ = 1, freeSector_ = 0;
    int entries_ = 0;
};

struct TapeFile {
    std::string name;
    std::uint16_t loadAddress;
    Bytes data;  // without the load address
};

// A T64 tape image holding `files` one after the other.
Bytes TapeImage(const std::string& tapeName, const std::vector<TapeFile>& files);

// A PC64 (.P00) file around a .prg's bytes.
Bytes Pc64File(const std::string& name, const Bytes& prg);

}  // namespace testprg
