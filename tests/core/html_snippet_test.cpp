/*
 * Checks the HTML block meant to be placed inside another page. It is split into lines and
 * compared with the full page built from the same listing, so the two outputs must stay in step
 * except for ids, link targets and the form of the style rules.
 */
#include "page/html_snippet.h"

#include <gtest/gtest.h>

#include <sstream>

#include "listing_notation.h"
#include "page/html_page.h"

namespace {

using namespace listavo;

const Listing kExample = {L("<1> 5</> <3>PRINT</> <4>\"A&B<C>\"</>:<3>GOTO</> <2>10</>"),
                          L("<1>10</> <3>REM</><5> END</>")};

// Text after the last CR LF is not returned, but it leaves start short of the end and fails the
// check below.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        out.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
    return out;
}

TEST(HtmlSnippet, OneBlockWhoseRulesReachOnlyInsideIt) {
    const auto lines = Lines(BuildHTMLSnippet(kExample, "MY GAME!", Options{}, 2, 2));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines.front(), "<div class=\"listavo-snippet\">");
    EXPECT_EQ(lines.back(), "</div>");
    const auto styleEnd = std::find(lines.begin(), lines.end(), "</style>");
    ASSERT_NE(styleEnd, lines.end());
    EXPECT_EQ(lines[1], "<style type=\"text/css\">");
    // The font rule takes no selector and cannot be limited to the block, so the loop below starts
    // after it.
    EXPECT_EQ(lines[2].rfind("@font-face", 0), 0u);
    EXPECT_NE(lines[2].find("url(\"C64_Pro_Mono-STYLE.woff\")"), std::string::npos);
    for (auto it = lines.begin() + 3; it != styleEnd; ++it) {
        // The :not with an id matches every such block, yet gives the selector the weight of an
        // id.
        EXPECT_EQ(it->rfind(".listavo-snippet:not(#listavo-snippet-none) ", 0), 0u) << *it;
        // Every declaration wins over a host's important element rules.
        const auto declarations = std::count(it->begin(), it->end(), ':') - (it->find(":target") != std::string::npos) -
                                  (it->find(":hover") != std::string::npos) - 1;  // :not
        EXPECT_EQ(declarations, std::count(it->begin(), it->end(), '!')) << *it;
    }
    // The listing as the page shows it, with ids of its own.
    const std::vector<std::string> body(styleEnd + 1, lines.end() - 1);
    std::vector<std::string> page = BuildHTMLPage(kExample, "MY GAME!", Options{}, 2, 2);
    page.erase(page.begin(), std::find(page.begin(), page.end(), "<hr>") + 1);
    page.resize(page.size() - 2);
    ASSERT_EQ(body.size(), page.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        std::string expected = page[i];
        for (const std::string from : {"id=\"L", "href=\"#L"}) {
            const std::size_t at = expected.find(from);
            // Only the "L" at the end of the search text is replaced, so id="L5" becomes
            // id="lv-MYGAME-L5"; the space and "!" of the name are dropped.
            if (at != std::string::npos) expected.replace(at + from.size() - 1, 1, "lv-MYGAME-L");
        }
        EXPECT_EQ(body[i], expected);
    }
}

TEST(HtmlSnippet, OptionsReachTheBlockAsTheyReachThePage) {
    Options o;
    o.lineBreak = false;
    o.indented = false;
    o.lineSpacing = true;
    o.singleFile = true;
    const std::vector<std::uint8_t> woff = {'w', 'O', 'F', 'F'};
    // Scale 1 with line spacing gives 8 and 9 pixels.
    const std::string small = BuildHTMLSnippet(kExample, "X", o, 2, 1, woff);
    EXPECT_NE(small.find("src: url(\"data:font/woff;base64,d09GRg==\") format(\"woff\")"), std::string::npos);
    EXPECT_NE(small.find("font-size: 8px !important; line-height: 9px !important; white-space: pre !important;"),
              std::string::npos);
    EXPECT_EQ(small.find("text-indent"), std::string::npos);
    // With default options, width 2 and scale 2 give an indent of 3 * 16 = 48 pixels.
    const std::string wide = BuildHTMLSnippet(kExample, "X", Options{}, 2, 2, woff);
    EXPECT_NE(wide.find("white-space: pre-wrap !important; overflow-wrap: break-word !important; "
                        "padding-left: 48px !important; text-indent: -48px !important;"),
              std::string::npos);
    EXPECT_EQ(wide.find("base64"), std::string::npos) << "the font is linked unless asked inside";
}

}  // namespace
