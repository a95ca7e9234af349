// Real programs against independent reference listings (lower-case keywords,
// {mnemonics} for control and graphics bytes). Skips when the corpus is absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "chain/line_chain.h"
#include "charmap/petscii.h"
#include "listing/listing.h"
#include "machine/machine.h"

namespace {

using namespace listavo;
namespace fs = std::filesystem;

const fs::path kCorpus = LISTAVO_CORPUS_DIR;

std::vector<std::string> ReferenceLines(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);) {
        if (l.find_first_not_of(" \r") != std::string::npos) lines.push_back(l);
    }
    return lines;
}

std::string WithoutBlanks(std::string s) {
    std::erase(s, ' ');
    std::erase(s, '\r');
    return s;
}

// Lower-case set, like the reference: unshifted letters lower case, shifted upper case.
std::string AsText(const ListingLine& line) {
    std::string out;
    for (const char c : StripMarkers(line)) AppendPETSCIIasUTF8(out, static_cast<std::uint8_t>(c), true);
    return out;
}

TEST(Corpus, EveryProgramListsLikeTheReference) {
    if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
    int programs = 0, comparedLines = 0;
    for (const char* folder : {"plus4", "c64", "c128", "synthetic", "other"}) {
        if (!fs::is_directory(kCorpus / folder)) continue;
        for (const auto& entry : fs::directory_iterator(kCorpus / folder)) {
            if (entry.path().extension() != ".prg") continue;
            const fs::path ref = kCorpus / "ref" / (entry.path().stem().string() + ".txt");
            if (!fs::exists(ref)) continue;
            SCOPED_TRACE(entry.path().string());
            ProgramImage image;
            ASSERT_TRUE(ReadPrg(image, entry.path().string()).ok());
            const ChainCheck chain = ChkPrg(image);
            ASSERT_TRUE(chain.status.ok()) << chain.status.message().text;
            // Each listed in its own machine's BASIC, as the reference is.
            const Machine machine = DetectMachine(image);
            const ListingBuild build = ProcessPrg(image, chain.numberWidth, {false, false, Info(machine).dialect});
            ASSERT_TRUE(build.status.ok());
            const auto expected = ReferenceLines(ref);
            ASSERT_EQ(build.listing.size(), expected.size());
            ++programs;
            // Programs of machines told apart by no load address, and extension tokens.
            const bool sameDialect = std::string(folder) != "other" || machine == Machine::C128;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const std::string ours = WithoutBlanks(AsText(build.listing[i]));
                const std::string theirs = WithoutBlanks(expected[i]);
                // Line numbers always agree.
                EXPECT_EQ(ours.substr(0, ours.find_first_not_of("0123456789")),
                          theirs.substr(0, theirs.find_first_not_of("0123456789")));
                // The text, where the reference spells every character plainly.
                if (sameDialect && theirs.find_first_of("{^~_\\") == std::string::npos) {
                    EXPECT_EQ(ours, theirs) << "line " << i + 1;
                    ++comparedLines;
                }
            }
        }
    }
    EXPECT_GT(programs, 100);
    RecordProperty("programs", programs);
    RecordProperty("compared_lines", comparedLines);
}

// Each folder holds one machine's programs; "other" holds the traps, each
// named here, and "synthetic" test vectors found by their load address.
TEST(Corpus, EveryProgramIsFoundAsItsMachine) {
    if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
    const std::map<std::string, Machine> folders = {
        {"plus4", Machine::Plus4}, {"c64", Machine::C64}, {"c128", Machine::C128}};
    const std::map<std::string, Machine> others = {
        {"c128-astronave-farmer", Machine::C128},
        {"c64repo-grafica-3d-at-4001", Machine::C64},  // names the VIC-II chip at the Plus/4's $4001
        {"c64repo-pp-2-at-1001", Machine::C64},        // pokes the VIC-II chip at the Plus/4's $1001
        {"vic20-brain-warp", Machine::Vic20},          // names the VIC chip at $1001
        {"vic20-space-shot", Machine::Vic20},          // pokes the VIC chip at $1001
        {"vic20-super-vic-word-match", Machine::Vic20},
        // Extension keywords and nothing of the VIC-20's own: BASIC 3.5 has those tokens too.
        {"vic20-minigrafik-3dfun", Machine::Plus4},
        {"vic20-superexpander-kangaroo", Machine::Plus4},
    };
    int programs = 0;
    for (const char* folder : {"plus4", "c64", "c128", "synthetic", "other"}) {
        if (!fs::is_directory(kCorpus / folder)) continue;
        for (const auto& entry : fs::directory_iterator(kCorpus / folder)) {
            if (entry.path().extension() != ".prg") continue;
            SCOPED_TRACE(entry.path().string());
            ProgramImage image;
            ASSERT_TRUE(ReadPrg(image, entry.path().string()).ok());
            std::optional<Machine> expected;
            if (const auto f = folders.find(folder); f != folders.end()) expected = f->second;
            if (const auto o = others.find(entry.path().stem().string()); o != others.end()) expected = o->second;
            if (std::string(folder) == "synthetic") expected = MachineForLoadAddress(image.LoadAddress());
            if (!expected) continue;  // a program added since: no machine to hold it to
            EXPECT_EQ(Info(DetectMachine(image)).key, Info(*expected).key) << Detect(image).reason;
            ++programs;
        }
    }
    EXPECT_GT(programs, 100);
}

}  // namespace
