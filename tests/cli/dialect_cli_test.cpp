// Every BASIC version petcat knows, through the converter as users run it:
// a program of all the version's keywords, tokenized by petcat, lists with
// --text --dialect as petcat lists it, and our text tokenizes back to the
// same bytes. Skips without petcat (LISTAVO_PETCAT).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "listing/keywords.h"
#include "machine/machine.h"

namespace {

using namespace listavo;
namespace fs = std::filesystem;
using clitest::RunCli;
using testprg::ShellQuote;

class DialectsLikePetcat : public testprg::TempDirTest {
protected:
    void SetUp() override {
        testprg::TempDirTest::SetUp();
        petcat_ = LISTAVO_PETCAT;
        if (petcat_.empty() || !fs::exists(petcat_)) GTEST_SKIP() << "no petcat built";
    }
    std::string Petcat(const std::string& args) {
        const fs::path out = dir_ / "petcat.out";
        testprg::RunShell(ShellQuote(petcat_) + " " + args + " >" + ShellQuote(out) + " 2>&1");
        return testprg::Slurp(out);
    }
    fs::path petcat_;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// BASIC line number → its text, lower case and without blanks.
std::map<unsigned, std::string> Listed(const std::string& text) {
    std::map<unsigned, std::string> lines;
    for (std::string l : Lines(text)) {
        std::erase_if(l, [](char c) { return c == ' ' || c == '\r' || c == '\t'; });
        const std::size_t digits = l.find_first_not_of("0123456789");
        if (digits == 0 || digits == std::string::npos) continue;
        for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        lines[static_cast<unsigned>(std::stoul(l.substr(0, digits)))] = l.substr(digits);
    }
    return lines;
}

unsigned Word(const std::string& prg, std::size_t at) {
    return static_cast<std::uint8_t>(prg[at]) | static_cast<unsigned>(static_cast<std::uint8_t>(prg[at + 1])) << 8;
}

// Each line's stored bytes, by line number; none when a link does not lead
// to the byte after its line's closing zero.
std::map<unsigned, std::string> StoredLines(const std::string& prg) {
    std::map<unsigned, std::string> lines;
    if (prg.size() < 4) return lines;
    std::size_t at = 2;
    while (at + 4 < prg.size() && Word(prg, at) != 0) {
        const std::size_t end = prg.find('\0', at + 4);
        if (end == std::string::npos || Word(prg, at) - Word(prg, 0) + 2 != end + 1) return {};
        lines[Word(prg, at + 2)] = prg.substr(at + 4, end - at - 4);
        at = end + 1;
    }
    return lines;
}

std::string LoadAddress(const std::string& prg) { return std::to_string(Word(prg, 0)); }

TEST_F(DialectsLikePetcat, PetcatKnowsNoVersionWeLack) {
    std::vector<std::string> versions;
    bool on = false;
    for (std::string l : Lines(Petcat("-help"))) {
        std::erase(l, '\r');
        const std::size_t word = l.find_first_not_of(" \t");
        if (word == std::string::npos) continue;
        if (l.substr(word) == "Versions:") { on = true; continue; }
        if (!on) continue;
        if (l.substr(word).starts_with("Checksummers")) break;
        versions.push_back(l.substr(word, l.find('\t', word) - word));
    }
    EXPECT_GE(versions.size(), 45u);
    for (const std::string& v : versions) {
        EXPECT_TRUE(DialectForKey(v)) << v;
        EXPECT_TRUE(MachineForDialect(v)) << v;
    }
}

TEST_F(DialectsLikePetcat, EveryVersionsKeywordsListAsPetcatListsThemAndComeBack) {
    std::vector<std::string> petcatWriterMisses, petcatRoundTripMisses, petcatBrokenPrograms;
    for (const DialectRow& row : DialectRows()) {
        const std::string v(row.key);
        SCOPED_TRACE("version " + v);
        // One keyword a line, as petcat -k names them; blanks name none, and '~' is pi.
        std::vector<std::string> words;
        for (const std::string& l : Lines(Petcat("-k" + v))) {
            if (l.empty() || l.front() == ' ') continue;  // the title
            std::istringstream fields(l);
            for (std::string w; std::getline(fields, w, '\t');) {
                if (w.find_first_not_of(' ') != std::string::npos && w != "~") words.push_back(w);
            }
        }
        ASSERT_FALSE(words.empty());
        auto tokenize = [&](const std::vector<std::string>& some) {
            std::string t;
            for (std::size_t i = 0; i < some.size(); ++i) t += std::to_string(i + 1) + " " + some[i] + "\n";
            std::ofstream(dir_ / "words.txt") << t;
            Petcat("-w" + v + " -o " + ShellQuote(dir_ / "words.prg") + " -- " + ShellQuote(dir_ / "words.txt"));
            return testprg::Slurp(dir_ / "words.prg");
        };
        std::string prg = tokenize(words);
        std::map<unsigned, std::string> stored = StoredLines(prg);
        if (stored.size() != words.size()) {
            // petcat's writer broke the line chain: keep the keywords it stores soundly alone.
            std::vector<std::string> sound;
            for (const std::string& w : words) {
                if (StoredLines(tokenize({w})).size() == 1) {
                    sound.push_back(w);
                } else {
                    petcatBrokenPrograms.push_back(v + ":" + w);
                }
            }
            words = sound;
            prg = tokenize(words);
            stored = StoredLines(prg);
        }
        ASSERT_EQ(stored.size(), words.size());

        const auto theirs = Listed(Petcat("-" + v + " -nh -- " + ShellQuote(dir_ / "words.prg")));
        const clitest::CliRun text = RunCli(dir_, "--text --dialect " + v + " -o - words.prg");
        ASSERT_EQ(text.status, 0) << text.err;
        const auto ours = Listed(text.out);
        ASSERT_EQ(ours.size(), words.size());
        const KeywordTable& keywords = Keywords(*DialectForKey(v));
        for (const auto& [number, bytes] : stored) {
            // Where petcat's writer stores no token of ours for the keyword,
            // its listing shows what it stored, which our text may escape.
            const std::string padded = bytes + '\0';
            const TokenAt t = keywords.At(reinterpret_cast<const std::uint8_t*>(padded.data()));
            if (t.size != bytes.size()) {
                petcatWriterMisses.push_back(v + ":" + words[number - 1]);
                continue;
            }
            EXPECT_EQ(ours.at(number), theirs.at(number)) << "keyword " << words[number - 1];
        }

        // Our text comes back as the same bytes.
        std::ofstream(dir_ / "ours.txt") << text.out;
        const clitest::CliRun back = RunCli(dir_, "--tokenize --dialect " + v + " --load-address " + LoadAddress(prg) +
                                                      " -o back.prg ours.txt");
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_TRUE(testprg::Slurp(dir_ / "back.prg") == prg) << "our text does not come back";

        // petcat's own text, for the record.
        Petcat("-" + v + " -nh -o " + ShellQuote(dir_ / "theirs.txt") + " -- " + ShellQuote(dir_ / "words.prg"));
        Petcat("-w" + v + " -l " + [&] {
            std::ostringstream hex;
            hex << std::hex << Word(prg, 0);
            return hex.str();
        }() + " -o " + ShellQuote(dir_ / "theirs.prg") + " -- " + ShellQuote(dir_ / "theirs.txt"));
        if (testprg::Slurp(dir_ / "theirs.prg") != prg) petcatRoundTripMisses.push_back(v);
    }
    std::string note = "petcat's writer stores no token for:";
    for (const std::string& m : petcatWriterMisses) note += " " + m;
    note += "\npetcat's own text does not come back for versions:";
    for (const std::string& m : petcatRoundTripMisses) note += " " + m;
    note += "\npetcat's writer breaks the program for:";
    for (const std::string& m : petcatBrokenPrograms) note += " " + m;
    std::cout << note << "\n";
}

}  // namespace
