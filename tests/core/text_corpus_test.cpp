// Real programs through the text form: our text and back, and the reference
// listings of an independent tool read by our tokenizer. Skips without the corpus.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <algorithm>
#include <iterator>
#include <map>

#include "chain/line_chain.h"
#include "image/program_image.h"
#include "machine/machine.h"
#include "text/text_reader.h"
#include "text/text_writer.h"

namespace {

using namespace listavo;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const fs::path kCorpus = LISTAVO_CORPUS_DIR;

struct Program {
    fs::path path;
    ProgramImage image;
    Bytes bytes;  // up to the end marker: some files carry bytes after it
};

std::vector<Program> CorpusPrograms() {
    std::vector<Program> out;
    for (const char* folder : {"plus4", "c64", "c128", "synthetic", "other"}) {
        if (!fs::is_directory(kCorpus / folder)) continue;
        for (const auto& entry : fs::directory_iterator(kCorpus / folder)) {
            if (entry.path().extension() != ".prg") continue;
            Program p{entry.path(), {}, {}};
            if (!ReadPrg(p.image, p.path.string()).ok() || !ChkPrg(p.image).status.ok()) {
                ADD_FAILURE() << p.path << " does not load";
                continue;
            }
            // Walk the chain to its end marker.
            const std::int64_t load = p.image.LoadAddress();
            std::int64_t at = 2;
            while (p.image.At(at) | p.image.At(at + 1)) at = (p.image.At(at) | p.image.At(at + 1) << 8) - load + 2;
            p.bytes.assign(p.image.bytes.begin(), p.image.bytes.begin() + at + 2);
            out.push_back(std::move(p));
        }
    }
    return out;
}

std::string FileText(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The number of the BASIC line in `a` that holds the first byte where `b` differs.
unsigned FirstDifferentLine(const Bytes& a, const Bytes& b) {
    const auto diff = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    const auto offset = static_cast<std::size_t>(diff.first - a.begin());
    const std::size_t load = a[0] | a[1] << 8;
    std::size_t at = 2;
    for (;;) {
        const std::size_t next = (a[at] | a[at + 1] << 8) - load + 2;
        if (next <= at || next > offset || next + 1 >= a.size()) return a[at + 2] | a[at + 3] << 8;
        at = next;
    }
}

TEST(TextCorpus, EveryProgramComesBackFromItsText) {
    if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
    int programs = 0;
    for (const Program& p : CorpusPrograms()) {
        // In BASIC 3.5 as before, and in the program's own machine's BASIC.
        for (const Machine m : {Machine::Plus4, DetectMachine(p.image)}) {
            const MachineInfo& info = Info(m);
            for (const LetterCase letters : {LetterCase::Lower, LetterCase::Upper}) {
                const TokenizedText back =
                    TokenizeText(ProgramText(p.image, letters, info.dialect, info.names),
                                 {.loadAddress = p.image.LoadAddress(), .letters = letters, .names = info.names,
                                  .dialect = info.dialect});
                ASSERT_TRUE(back.status.ok()) << p.path << ": " << back.status.message().text;
                EXPECT_EQ(back.bytes, p.bytes)
                    << p.path << " as " << info.key << ", first different BASIC line " << FirstDifferentLine(back.bytes, p.bytes);
            }
        }
        ++programs;
    }
    EXPECT_GT(programs, 100);
    RecordProperty("programs", programs);
}

TEST(TextCorpus, ReferenceListingsTokenizeToTheProgram) {
    if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
    int same = 0, compared = 0;
    for (const Program& p : CorpusPrograms()) {
        const fs::path ref = kCorpus / "ref" / (p.path.stem().string() + ".txt");
        if (!fs::exists(ref)) continue;
        ++compared;
        const std::string text = FileText(ref);
        const std::string name = p.path.parent_path().filename().string() + "/" + p.path.filename().string();
        // Read as the machine's BASIC with its colour names; C64 listings name two
        // colours differently, and a user picks the names the listing uses.
        const MachineInfo& info = Info(DetectMachine(p.image));
        TokenizedText t = TokenizeText(text, {.loadAddress = p.image.LoadAddress(), .dialect = info.dialect});
        if (t.status.ok() && t.bytes != p.bytes) {
            t = TokenizeText(text, {.loadAddress = p.image.LoadAddress(), .names = TextNames::C64, .dialect = info.dialect});
        }
        if (!t.status.ok()) {
            ADD_FAILURE() << name << ": " << t.status.message().text;
        } else if (t.bytes == p.bytes) {
            ++same;
        } else if (name == "other/vic20-superexpander-kangaroo.prg") {
            // Its listing spells an extension's tokens, which are other bytes in BASIC 3.5.
        } else {
            ADD_FAILURE() << name << " differs from BASIC line " << FirstDifferentLine(t.bytes, p.bytes) << " on";
        }
    }
    std::cout << same << " of " << compared << " reference listings tokenize to their program\n";
    RecordProperty("same", same);
}

}  // namespace
