// Type-in checksums of single lines, each chosen to show one thing the
// checksummers count or leave out: blanks outside strings never, a line's
// trailing blanks once, the line number's bytes, and for F64 the code read
// from the screen. The values are petcat's for the same lines.
#include <gtest/gtest.h>

#include "listing/checksum.h"
#include "test_programs.h"

namespace {

using namespace listavo;
using testprg::Hex;

TEST(Checksums, LinesSumAsTheCheckSummersCountThem) {
    const struct {
        unsigned number;
        const char* text;
        const char* v1;
        const char* v3;
        const char* dossier;
        const char* f64;
    } cases[] = {
        {0, "41", "065", "005", "41", "6ef7"},
        {1, "41", "066", "006", "40", "6f9f"},
        {256, "41", "066", "007", "40", "6ef6"},
        // Blanks outside strings and the order of bytes.
        {0, "41 20 42", "131", "023", "03", "8b26"},
        {0, "42 41", "131", "019", "03", "65c8"},
        // A blank inside a string counts for the Dossier and F64 only.
        {0, "22 20 41 22", "133", "180", "61", "ddf8"},
        // Blanks ending an open string count once.
        {0, "22 20 20 20", "034", "136", "02", "b73f"},
        // F64 reads the second copies of the graphics as the screen shows them.
        {0, "61", "097", "133", "61", "6f9f"},
        {0, "a0 3a", "218", "083", "9a", "f0a5"},
        // A line number byte that is a blank.
        {0x2025, "41", "102", "167", "44", "471f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto text = Hex(c.text);
        EXPECT_EQ(LineChecksum(Checksum::Er64V1, c.number, text), c.v1);
        EXPECT_EQ(LineChecksum(Checksum::Er64V3, c.number, text), c.v3);
        EXPECT_EQ(LineChecksum(Checksum::Dossier, c.number, text), c.dossier);
        EXPECT_EQ(LineChecksum(Checksum::F64, c.number, text), c.f64);
        EXPECT_EQ(LineChecksum(Checksum::Off, c.number, text), "");
    }
}

TEST(Checksums, KeysNameEachKind) {
    for (const ChecksumInfo& c : Checksums()) EXPECT_EQ(ChecksumForKey(c.key), c.kind);
    EXPECT_EQ(ChecksumForKey("64ER-V1"), std::nullopt);
    EXPECT_EQ(InfoOf(Checksum::F64).key, "f64");
}

}  // namespace
