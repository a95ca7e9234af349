// Writes the inputs of the command line's scale and speed benchmark into a
// folder: 1,000 small programs, one program of about 60 KB, and a D64 whose
// directory fills every sector but the BAM and one program sector (5,448
// entries, all on that one program); and 2,000 one-program images, once all
// named disk.p00 (in folders of their own) and once each named apart.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media_writer.h"
#include "test_programs.h"

namespace {

namespace fs = std::filesystem;
using testprg::Bytes;

// The stream is a temporary, so the file is flushed and closed when the statement ends. Binary
// mode keeps 0x0A bytes from being expanded on Windows. The folder must already exist, since
// opening a stream does not create it.
void Write(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

int SectorsOn(int track) { return track <= 17 ? 21 : track <= 24 ? 19 : track <= 30 ? 18 : 17; }

// Sums the sectors of the tracks before this one, so tracks count from 1 and sectors from 0:
// Offset(1, 0) is 0, and Offset(18, 0) is 17 * 21 * 256 = 91392.
std::size_t Offset(int track, int sector) {
    std::size_t n = 0;
    for (int t = 1; t < track; ++t) n += static_cast<std::size_t>(SectorsOn(t));
    return (n + static_cast<std::size_t>(sector)) * 256;
}

Bytes CrowdedD64() {
    // 683 sectors of 256 bytes. The zero fill also leaves the BAM's track entries showing no free
    // sector.
    Bytes image(174848, 0);
    const Bytes prg = testprg::Program({{10, testprg::Hex("99 22 48 49 22")}});
    std::copy(prg.begin(), prg.end(), image.begin() + static_cast<std::ptrdiff_t>(Offset(1, 0)) + 2);
    // Link track 0 marks the file's last sector, and the second byte is then the index of its last
    // used byte. The data starts at index 2, so N bytes end at N + 1; the program must fit in 254
    // bytes.
    image[Offset(1, 0) + 1] = static_cast<std::uint8_t>(prg.size() + 1);
    std::uint8_t* bam = &image[Offset(18, 0)];
    bam[0] = 18, bam[1] = 1, bam[2] = 0x41;
    std::fill(bam + 0x90, bam + 0xAB, 0xA0);
    const char name[] = "CROWDED";
    std::copy(name, name + 7, bam + 0x90);
    bam[0xA2] = 'C', bam[0xA3] = 'D', bam[0xA5] = '2', bam[0xA6] = 'A';
    // The directory: track 18 first, then every other sector but 1/0.
    std::vector<std::pair<int, int>> chain;
    for (int s = 1; s < SectorsOn(18); ++s) chain.push_back({18, s});
    for (int t = 1; t <= 35; ++t) {
        for (int s = 0; s < SectorsOn(t) && t != 18; ++s) {
            // 683 sectors less the BAM and 1/0 leave 681 in the chain, and 681 * 8 gives the 5,448
            // entries.
            if (t != 1 || s != 0) chain.push_back({t, s});
        }
    }
    int entry = 0;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        std::uint8_t* sec = &image[Offset(chain[i].first, chain[i].second)];
        const bool last = i + 1 == chain.size();
        sec[0] = last ? 0 : static_cast<std::uint8_t>(chain[i + 1].first);
        sec[1] = last ? 0xFF : static_cast<std::uint8_t>(chain[i + 1].second);
        // The counter runs on across sectors, so every name differs. Slot 0 shares its first two
        // bytes with the sector link, which is why the entry's fields start at e[2].
        for (int slot = 0; slot < 8; ++slot, ++entry) {
            std::uint8_t* e = sec + 32 * slot;
            e[2] = 0x82, e[3] = 1, e[4] = 0;
            const std::string n = "PROGRAM " + std::to_string(entry);
            // The name field is 16 bytes padded with 0xA0; the longest name, "PROGRAM 5447", takes
            // 12.
            std::fill(e + 5, e + 21, 0xA0);
            std::copy(n.begin(), n.end(), e + 5);
            e[30] = 1;
        }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_cli_inputs FOLDER\n");
        return 2;
    }
    const fs::path dir = argv[1];
    fs::create_directories(dir / "many");
    for (unsigned i = 0; i < 1000; ++i) {
        std::vector<testprg::Line> lines;
        for (unsigned n = 0; n < 20; ++n)
            lines.push_back({10 * n + 10, testprg::Hex("99 22 93 48 45 4C 4C 4F 22 3A 89 31 30")});
        char name[32];
        std::snprintf(name, sizeof name, "p%04u.prg", i);
        Write(dir / "many" / name, testprg::Program(lines));
    }
    Write(dir / "big.prg", testprg::LargestDenseProgram());
    Write(dir / "crowded.d64", CrowdedD64());
    // One image serves both sets, so they differ only in file names and folders, not in content.
    const Bytes p00 = testprg::Pc64File("DISK", testprg::Program({{10, testprg::Hex("99 22 48 49 22")}}));
    fs::create_directories(dir / "distinct");
    for (unsigned i = 0; i < 2000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%04u", i);
        fs::create_directories(dir / "samename" / name);
        Write(dir / "samename" / name / "disk.p00", p00);
        Write(dir / "distinct" / (std::string(name) + ".p00"), p00);
    }
    return 0;
}
