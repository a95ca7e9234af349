/*
 * Runs two helpers of the command line on tables of cases: EscapeControls on plain strings,
 * ExpandWildcards on patterns set against real files in the test's temporary directory. Both
 * tables hold UTF-8 text, since the helpers must tell a character from its bytes.
 */
#include "output.h"

#include <gtest/gtest.h>

#include <fstream>

#include "image/paths.h"
#include "process_io.h"
#include "temp_dir.h"

namespace {

TEST(EscapeControlsTest, ControlsAndBrokenBytesAreShownEscapedTextStays) {
    // The case that starts with a zero byte gives its length, 5, because a std::string made from
    // the bare literal would end there and be empty.
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain name.prg", "plain name.prg"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},  // UTF-8 kept
        {"a\x1b[2Jb", "a\\x1b[2Jb"},
        {std::string("\x00\x07\n\t\x7f", 5), "\\x00\\x07\\x0a\\x09\\x7f"},
        {"\xC2\x9B" "31m", "\\xc2\\x9b31m"},      // C1 CSI written as UTF-8
        {"\x9b" "31m\xFF\xC3", "\\x9b31m\\xff\\xc3"},  // bytes that are no UTF-8
        {"\xE0\x80\xAF", "\\xe0\\x80\\xaf"},           // an overlong form
    };
    for (const auto& c : cases) EXPECT_EQ(listavo::cli::EscapeControls(c.in), c.out) << c.out;
}

class WildcardTest : public testprg::TempDirTest {};

TEST_F(WildcardTest, NamesWithStarsOrQuestionMarksBecomeTheMatchingFiles) {
    // game.prg.txt shows that a pattern must cover the whole name: *.prg must not take it.
    for (const char* name : {"b.prg", "A.PRG", "game.prg.txt", "x\xC3\xA9.prg", "ab.prg"}) std::ofstream(dir_ / listavo::PathFromUtf8(name)) << "x";
    std::filesystem::create_directory(dir_ / "folder.prg");
    const std::string d = listavo::Utf8FromPath(dir_) + "/";
    const struct {
        std::string argument;
        std::vector<std::string> files;
    } cases[] = {
        {"*.prg", {"A.PRG", "ab.prg", "b.prg", "x\xC3\xA9.prg"}},  // any case, folders left out, sorted
        {"?.prg", {"A.PRG", "b.prg"}},
        {"x?.prg", {"x\xC3\xA9.prg"}},                             // ? is one character, not one byte
        {"*b*", {"ab.prg", "b.prg"}},
        {"a*.p?g", {"A.PRG", "ab.prg"}},
        {"none*.prg", {}},  // kept as typed, for the message that names it
        {"b.prg", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> want;
        for (const std::string& f : c.files) want.push_back(d + f);
        // No listed files means the argument comes back unchanged: none*.prg for lack of a match,
        // b.prg because it holds no wildcard, although that file exists.
        if (want.empty()) want.push_back(d + c.argument);
        EXPECT_EQ(listavo::cli::ExpandWildcards(d + c.argument), want) << c.argument;
    }
}

}  // namespace
