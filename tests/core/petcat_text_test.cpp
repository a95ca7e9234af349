// Listings written by an independent tool, petcat, in its BASIC 3.5 form, read
// back by our tokenizer: the corpus's Plus/4 programs and small programs with
// each kind of brace it writes. Skips without petcat's source or a compiler.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "image/program_image.h"
#include "listing/checksum.h"
#include "chain/line_chain.h"
#include "shell.h"
#include "temp_dir.h"
#include "test_programs.h"
#include "machine/machine.h"
#include "text/text_reader.h"
#include "text/text_writer.h"

namespace {

namespace fs = std::filesystem;
using listavo::Info;
using listavo::Machine;
using listavo::TokenizeText;
using testprg::Bytes;
using testprg::Hex;
using testprg::ShellQuote;

const fs::path kCorpus = LISTAVO_CORPUS_DIR;

// Built when the tests are configured; empty when it could not be.
fs::path Petcat() {
    const fs::path built = LISTAVO_PETCAT;
    return !built.empty() && fs::exists(built) ? built : fs::path();
}

Bytes ReadBytes(const fs::path& p) {
    const std::string s = testprg::Slurp(p);
    return {s.begin(), s.end()};
}

void WriteBytes(const fs::path& p, const Bytes& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
}

// The program up to its end marker: files may carry more after it.
Bytes ProgramPart(const Bytes& file) {
    const std::size_t load = file[0] | file[1] << 8;
    std::size_t at = 2;
    while (at + 1 < file.size() && (file[at] | file[at + 1])) {
        const std::size_t next = (file[at] | file[at + 1] << 8) - load + 2;
        if (next <= at) break;
        at = next;
    }
    return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min(at + 2, file.size())));
}

class PetcatText : public testprg::TempDirTest {
protected:
    void SetUp() override {
        if (Petcat().empty()) GTEST_SKIP() << "petcat cannot be built beside the corpus at " << kCorpus;
        TempDirTest::SetUp();
    }

    struct Result {
        bool ours = false, petcats = false;
        std::string listing, message;
    };

    // Lists `program` with petcat, then tokenizes the listing with ours and with petcat's.
    Result RoundTrip(const Bytes& program) {
        const fs::path prg = dir_ / "p.prg", txt = dir_ / "p.txt", back = dir_ / "back.prg";
        WriteBytes(prg, program);
        Result r;
        if (testprg::RunShell(ShellQuote(Petcat()) + " -3 -nh -o " + ShellQuote(txt) + " -- " + ShellQuote(prg) +
                              " 2>/dev/null") != 0) {
            r.message = "petcat did not list it";
            return r;
        }
        r.listing = testprg::Slurp(txt);
        const unsigned load = program[0] | program[1] << 8;
        const auto t = TokenizeText(r.listing, {.loadAddress = static_cast<std::uint16_t>(load)});
        r.ours = t.status.ok() && t.bytes == ProgramPart(program);
        r.message = t.status.ok() ? (r.ours ? "" : "other bytes") : t.status.message().text;

        char hex[8];
        std::snprintf(hex, sizeof hex, "%04x", load);
        fs::remove(back);
        testprg::RunShell(ShellQuote(Petcat()) + " -w3 -l " + hex + " -o " + ShellQuote(back) + " -- " +
                          ShellQuote(txt) + " 2>/dev/null");
        r.petcats = fs::exists(back) && ReadBytes(back) == ProgramPart(program);
        return r;
    }
};

// Where a plain byte would become a token, petcat braces the one character.
TEST_F(PetcatText, BracedSingleCharactersComeBackAsThemselves) {
    const Bytes program = testprg::Program({
        {10, Hex("43 48 41 52 3d 31")},        // CHAR=1 in plain letters and an untokenized '='
        {20, Hex("41 b2 42 2f 43 3a 41 2b 42")},  // A=B/C:A+B with '/' and '+' as plain bytes
        {30, Hex("54 4f")},                    // TO in plain letters
        {40, Hex("99 22 1f 48 49 22")},        // PRINT"{blue}HI"
    });
    const Result r = RoundTrip(program);
    EXPECT_TRUE(r.ours) << r.message << "\n" << r.listing;
}

TEST_F(PetcatText, CorpusPlus4ListingsComeBackAtLeastAsOftenAsWithPetcat) {
    if (!fs::is_directory(kCorpus / "plus4")) GTEST_SKIP() << "no corpus at " << kCorpus;
    int programs = 0, ours = 0, petcats = 0;
    for (const auto& entry : fs::directory_iterator(kCorpus / "plus4")) {
        if (entry.path().extension() != ".prg") continue;
        const Result r = RoundTrip(ReadBytes(entry.path()));
        ++programs;
        ours += r.ours;
        petcats += r.petcats;
        EXPECT_TRUE(r.ours || !r.petcats) << entry.path().filename() << ": " << r.message;
    }
    std::cout << ours << " of " << programs << " petcat listings tokenize to their program; petcat itself: "
              << petcats << "\n";
    EXPECT_GE(ours, petcats);
    RecordProperty("ours", ours);
    RecordProperty("petcat", petcats);
}

// Each machine's {names}, as petcat writes them for that machine's BASIC: every
// byte in a string of its own line, listed by both. Where we part from petcat
// on purpose, the table below says so.
TEST_F(PetcatText, EachMachineNamesItsKeysAsPetcatDoes) {
    std::vector<testprg::Line> lines;
    for (unsigned b = 1; b < 256; ++b) {
        if (b != 0x22) lines.push_back({b, Bytes{0x99, 0x22, static_cast<std::uint8_t>(b), 0x22}});
    }
    const Bytes program = testprg::Program(lines, 0x0801);
    const fs::path prg = dir_ / "bytes.prg";
    WriteBytes(prg, program);
    const auto image = std::make_unique<listavo::ProgramImage>();
    listavo::FillFromBuffer(*image, program);
    const struct {
        Machine machine;
        const char* flag;
        // Line (the byte) -> our text where it is not petcat's.
        std::vector<std::pair<unsigned, std::string>> ours;
    } runs[] = {
        // petcat reads its own {blu} as $1F, so the Plus/4's $9A keeps its number;
        // $1F is {blu} on every machine.
        {Machine::Plus4, "-3", {{0x1F, "{blu}"}, {0x9A, "{$9a}"}}},
        {Machine::C64, "-2", {}},
        {Machine::Simons, "-simon", {}},
        {Machine::Vic20, "-2", {}},
        {Machine::Pet, "-40", {}},
        // The C128's HELP key, which petcat leaves as a number.
        {Machine::C128, "-70", {{0x84, "{help}"}}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(std::string(Info(run.machine).key));
        const fs::path txt = dir_ / "bytes.txt";
        ASSERT_EQ(testprg::RunShell(ShellQuote(Petcat()) + " " + run.flag + " -nh -o " + ShellQuote(txt) + " -- " +
                                    ShellQuote(prg) + " 2>/dev/null"),
                  0);
        const std::string listing = testprg::Slurp(txt);
        std::map<unsigned, std::string> petcats;
        std::istringstream in(listing);
        for (std::string l; std::getline(in, l);) {
            unsigned number = 0;
            char text[64] = {};
            if (std::sscanf(l.c_str(), " %u print\"%63[^\n]", &number, text) == 2) petcats[number] = text;
        }
        ASSERT_EQ(petcats.size(), lines.size()) << listing;
        const listavo::MachineInfo& info = Info(run.machine);
        const std::string text = listavo::ProgramText(*image, listavo::LetterCase::Lower, info.dialect, info.names);
        std::istringstream back(text);
        for (std::string l; std::getline(back, l);) {
            unsigned number = 0;
            char ours[64] = {};
            ASSERT_EQ(std::sscanf(l.c_str(), "%u print\"%63[^\n]", &number, ours), 2) << l;
            std::string expected = petcats[number];
            for (const auto& [b, differs] : run.ours)
                if (b == number) expected = differs + "\"";
            EXPECT_EQ(ours, expected) << "byte " << number;
        }
    }
}

// Every line of every corpus program has petcat's checksum of each kind.
TEST_F(PetcatText, ChecksumsArePetcatsOnEveryCorpusProgram) {
    if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
    int programs = 0, lines = 0;
    for (const char* folder : {"plus4", "c64", "c128", "synthetic", "other"}) {
        if (!fs::is_directory(kCorpus / folder)) continue;
        for (const auto& entry : fs::directory_iterator(kCorpus / folder)) {
            if (entry.path().extension() != ".prg") continue;
            listavo::ProgramImage image;
            if (!listavo::ReadPrg(image, entry.path().string()).ok() || !listavo::ChkPrg(image).status.ok()) continue;
            ++programs;
            for (const listavo::ChecksumInfo& kind : listavo::Checksums()) {
                if (kind.kind == listavo::Checksum::Off) continue;
                const fs::path txt = dir_ / "sums.txt";
                ASSERT_EQ(testprg::RunShell(ShellQuote(Petcat()) + " -2 -C" + std::string(kind.key) + " -nh -o " +
                                            ShellQuote(txt) + " -- " + ShellQuote(entry.path()) + " 2>/dev/null"),
                          0);
                std::vector<std::string> petcats;
                std::istringstream in(testprg::Slurp(txt));
                for (std::string l; std::getline(in, l);) {
                    const std::size_t at = l.rfind("|| <");
                    if (at == std::string::npos) continue;
                    std::string sum = l.substr(at + 4);
                    std::erase(sum, '>');
                    if (sum.starts_with("sh/sp")) sum.erase(0, 5);  // the Dossier's key for the column
                    petcats.push_back(sum);
                }
                const std::vector<std::string> ours = listavo::ProgramChecksums(image, kind.kind);
                EXPECT_EQ(ours, petcats) << entry.path().filename() << " " << kind.key;
                lines += static_cast<int>(ours.size());
            }
        }
    }
    std::cout << lines << " line checksums of " << programs << " programs equal petcat's\n";
    EXPECT_GT(programs, 100);
}

}  // namespace
