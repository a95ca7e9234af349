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
#include "test_programs.h"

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

class DialectFlag : public testprg::TempDirTest {
protected:
    clitest::CliRun Cli(const std::string& args) { return RunCli(dir_, args); }
};

// The names --dialect takes, and what each lists a program's tokens as.
TEST_F(DialectFlag, TakesPetcatsNamesAndTheMachines) {
    // A Super Expander line: GRAPHIC 2:COLOR 1,1,0,0:CIRCLE 1, saved at $0401.
    const auto superexp = testprg::Hex("01 04 17 04 0A 00 CD 20 32 3A D2 20 31 2C 31 2C 30 2C 30 3A CF 20 31 00 00 00");
    std::ofstream(dir_ / "se.prg", std::ios::binary)
        .write(reinterpret_cast<const char*>(superexp.data()), static_cast<std::streamsize>(superexp.size()));
    const struct {
        const char* flags;
        const char* line;
    } cases[] = {
        {"--dialect superexp", "10 graphic 2:color 1,1,0,0:circle 1"},
        {"--dialect=superexp", "10 graphic 2:color 1,1,0,0:circle 1"},
        {"--dialect 4v", "10 dopen 2:backup 1,1,0,0:record 1"},
        {"--dialect 3", "10 rclr 2:hex$ 1,1,0,0:joy 1"},
        {"--dialect plus4", "10 rclr 2:hex$ 1,1,0,0:joy 1"},
        {"--machine plus4", "10 rclr 2:hex$ 1,1,0,0:joy 1"},
        {"--dialect 2", "10 M 2:R 1,1,0,0:O 1"},  // no tokens: shifted letters
    };
    for (const auto& c : cases) {
        const clitest::CliRun run = Cli(std::string(c.flags) + " --text -o - se.prg");
        EXPECT_EQ(run.status, 0) << c.flags << ": " << run.err;
        EXPECT_EQ(run.out.substr(0, run.out.find_first_of("\r\n")), c.line) << c.flags;
    }
    // The page's title names the machine and the extension.
    const clitest::CliRun page = Cli("--dialect superexp -o - se.prg");
    EXPECT_NE(page.out.find("<title>se (VIC-20, Super Expander)"), std::string::npos) << page.out.substr(0, 400);
}

TEST_F(DialectFlag, RefusesUnknownNamesAndListsTheKnownUnderTheirMachines) {
    const clitest::CliRun unknown = Cli("--dialect 99 x.prg");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown BASIC version '99'; '--dialect list' lists them"), std::string::npos);
    EXPECT_EQ(Cli("--dialect auto x.prg").status, 2);  // a choice, not a BASIC
    EXPECT_EQ(Cli("x.prg --dialect").status, 2);

    const clitest::CliRun list = Cli("--dialect list");
    ASSERT_EQ(list.status, 0) << list.err;
    const std::vector<std::string> lines = Lines(list.out);
    auto at = [&](const std::string& begin) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(begin); });
    };
    ASSERT_NE(at("c128, 70 "), lines.end());
    EXPECT_NE(at("c128, 70 ")->find("C128, BASIC 7.0"), std::string::npos);
    // Each extension right under its machine or another of that machine's.
    EXPECT_LT(at("vic20"), at("    superexp"));
    EXPECT_LT(at("    superexp"), at("pet"));
    EXPECT_LT(at("c64, 2"), at("    f "));
    EXPECT_LT(at("    f "), at("c128"));
    // Every version has its row, named as petcat names it or beside its machine's name.
    for (const DialectRow& row : DialectRows()) {
        const std::string key(row.key);
        const bool named = std::any_of(lines.begin(), lines.end(), [&](std::string l) {
            l = l.substr(0, l.find("  ", l.find_first_not_of(' ')));
            std::erase(l, ' ');
            return l == key || l.ends_with("," + key);
        });
        EXPECT_TRUE(named) << key;
    }
}

}  // namespace
