#include "output.h"

#include <gtest/gtest.h>

namespace {

TEST(EscapeControlsTest, ControlsAndBrokenBytesAreShownEscapedTextStays) {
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

}  // namespace
