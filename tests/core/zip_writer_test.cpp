/*
 * Builds small archives in memory and checks their raw bytes at fixed offsets. The walk starts at
 * the end record, which locates the directory, whose records in turn locate the local headers.
 * Crc32 is pinned to known values on its own, because the archive test uses it to work out the
 * sums it expects.
 */
#include "archive/crc32.h"
#include "archive/zip_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace listavo {
namespace {

std::uint32_t Read32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    // Fields are little-endian, so the highest byte goes in first. The cast stops a byte of 0x80
    // or more from being sign-extended over the others.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(s[at + i]);
    return v;
}
std::uint32_t Read16(const std::string& s, std::size_t at) { return Read32(s + "\0\0", at) & 0xFFFF; }

TEST(ZipWriter, Crc32MatchesTheStandardCheckValues) {
    EXPECT_EQ(Crc32(""), 0u);
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
    // A byte with its top bit set shows up sign extension: the register goes 0xFFFFFFFF,
    // 0x00FFFFFF, and inverts to 0xFF000000.
    EXPECT_EQ(Crc32(std::string(1, '\xFF')), 0xFF000000u);
}

// Headers whose offsets, counts and sizes do not agree are the faults that
// unzip tools reject; the browser tests unpack whole sites with one.
TEST(ZipWriter, DirectoryPointsAtEveryFileWithItsSizeDateAndCrc) {
    ZipWriter zip;
    ASSERT_TRUE(zip.Add("index.html", "<p>", {2026, 12, 15, 13, 7, 59}));
    ASSERT_TRUE(zip.Add("Grüße.html", std::string("a\0b", 3), {2014, 8, 31, 0, 58, 56}));
    const std::string out = zip.Finish();

    const std::size_t end = out.size() - 22;
    ASSERT_EQ(Read32(out, end), 0x06054B50u);
    EXPECT_EQ(Read16(out, end + 8), 2u);
    EXPECT_EQ(Read16(out, end + 10), 2u);
    const std::uint32_t dirSize = Read32(out, end + 12), dirAt = Read32(out, end + 16);
    EXPECT_EQ(dirAt + dirSize, end);

    struct Want {
        std::string name, data;
        std::uint32_t date, time;
    };
    // Seconds are stored halved, so 59 becomes 29 and 56 becomes 28; years count from 1980.
    const Want want[] = {{"index.html", "<p>", ((2026 - 1980) << 9) | (12 << 5) | 15, (13 << 11) | (7 << 5) | 29},
                         {"Grüße.html", std::string("a\0b", 3), (34 << 9) | (8 << 5) | 31, (0 << 11) | (58 << 5) | 28}};
    std::size_t record = dirAt;
    for (const Want& w : want) {
        ASSERT_EQ(Read32(out, record), 0x02014B50u);
        EXPECT_EQ(Read16(out, record + 8) & 0x0800, 0x0800u) << "names are marked as UTF-8";
        EXPECT_EQ(Read16(out, record + 12), w.time);
        EXPECT_EQ(Read16(out, record + 14), w.date);
        EXPECT_EQ(Read32(out, record + 16), Crc32(w.data));
        EXPECT_EQ(Read32(out, record + 24), w.data.size());
        const std::size_t nameSize = Read16(out, record + 28);
        EXPECT_EQ(out.substr(record + 46, nameSize), w.name);
        const std::size_t local = Read32(out, record + 42);
        ASSERT_EQ(Read32(out, local), 0x04034B50u);
        EXPECT_EQ(out.substr(local + 30, nameSize), w.name);
        // Data found right behind the name means it is stored uncompressed, with no extra field
        // between.
        EXPECT_EQ(out.substr(local + 30 + nameSize, w.data.size()), w.data);
        record += 46 + nameSize;
    }
    EXPECT_EQ(record, end);
    EXPECT_EQ(zip.Finish().size(), 22u) << "Finish empties the writer";
}

TEST(ZipWriter, RefusesWhatTheFormatCannotHold) {
    ZipWriter zip;
    EXPECT_FALSE(zip.Add("", "x", {}));
    EXPECT_FALSE(zip.Add(std::string(0x10000, 'n'), "x", {}));
    // The entry count has 16 bits, so 65535 entries fit and one more must fail. Repeated names are
    // accepted.
    for (int i = 0; i < 0xFFFF; ++i) ASSERT_TRUE(zip.Add("f", "", {}));
    EXPECT_FALSE(zip.Add("one too many", "", {}));
}

}  // namespace
}  // namespace listavo
