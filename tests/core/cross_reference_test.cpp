/*
 * Checks which lines jump to which, and how a page shows it. CrossReference is built from a marked
 * listing and answers by line number; the page builder turns the same facts into titles, link
 * targets and marks for missing lines when the xref option is on. The first tests use a small
 * listing written by hand. The last one takes programs from disk through the whole path: read,
 * check the chain, list, build the page.
 */
#include "listing/cross_reference.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "chain/line_chain.h"
#include "image/program_image.h"
#include "listing_notation.h"
#include "page/html_page.h"

namespace {

using namespace listavo;
namespace fs = std::filesystem;

// 10 ON X GOTO 30,20,30,99 / 20 GOTO 10 / 30 GOSUB 20:GOTO 10: line 99 is missing,
// line 30 is named twice by line 10 and listed once.
const Listing kJumps = {
    L("<1>10</> <3>ON</> X <3>GOTO</> <2>30</>,<2>20</>,<2>30</>,<2>99</>"),
    L("<1>20</> <3>GOTO</> <2>10</>"),
    L("<1>30</> <3>GOSUB</> <2>20</>:<3>GOTO</> <2>10</>"),
};

TEST(CrossReference, NamesEveryLineThatJumpsOnceInListingOrder) {
    const CrossReference x(kJumps);
    EXPECT_EQ(x.UsedBy(10), "used by 20, 30");
    EXPECT_EQ(x.UsedBy(20), "used by 10, 30");
    EXPECT_EQ(x.UsedBy(30), "used by 10");
    EXPECT_EQ(x.UsedBy(99), "");
    EXPECT_FALSE(x.Exists(99));
    EXPECT_EQ(CrossReference::NumberOf("  510"), 510u);
    // Line numbers have 16 bits, so 65535 is the largest that fits. kNumbers is the answer for
    // text that gives no usable number, the empty text included.
    EXPECT_EQ(CrossReference::NumberOf("65536"), CrossReference::kNumbers);
    EXPECT_EQ(CrossReference::NumberOf(""), CrossReference::kNumbers);
}

// Keeps only the program lines: everything through the first <hr> goes, and so do the last two
// page lines. The page must contain that <hr>, as the position after it is used unchecked.
std::vector<std::string> PageBody(const Listing& listing, const Options& o) {
    std::vector<std::string> page = BuildHTMLPage(listing, "X", o, 2, 2);
    page.erase(page.begin(), std::find(page.begin(), page.end(), "<hr>") + 1);
    page.resize(page.size() - 2);
    return page;
}

TEST(CrossReference, PageTitlesTargetsAndMarksMissingOnes) {
    Options o;
    o.xref = true;
    const auto body = PageBody(kJumps, o);
    ASSERT_EQ(body.size(), 3u);
    // rfind with position 0 can match only at the start, so this tests how the line begins.
    EXPECT_EQ(body[0].rfind("<pre><a id=\"L10\" class=\"linenum\" title=\"used by 20, 30\">10</a>", 0), 0u) << body[0];
    EXPECT_NE(body[0].find("<a href=\"#L30\" class=\"goto\">30</a>,<a href=\"#L20\""), std::string::npos);
    EXPECT_NE(body[0].find(",<span class=\"nogoto\" title=\"line 99 does not exist\">99</span></pre>"),
              std::string::npos)
        << body[0];
    EXPECT_EQ(body[0].find("href=\"#L99\""), std::string::npos) << "no dead link";
    // The style rule stands outside the program lines, so the whole page is needed here.
    const auto page = BuildHTMLPage(kJumps, "X", o, 2, 2);
    EXPECT_NE(std::find(page.begin(), page.end(), "pre span.nogoto { color: Red; text-decoration: line-through; }"),
              page.end());

    // Without links the titles and the mark stay, on spans.
    o.links = false;
    o.syntaxHighlighting = false;
    const auto plain = PageBody(kJumps, o);
    EXPECT_EQ(plain[1], "<pre><span title=\"used by 10, 30\">20</span>&nbsp;GOTO&nbsp;10</pre>");
    EXPECT_NE(plain[0].find("<span class=\"nogoto\" title=\"line 99 does not exist\">99</span>"), std::string::npos);

    // Off, the page is as it was.
    Options off;
    EXPECT_EQ(PageBody(kJumps, off)[0].find("title"), std::string::npos);
}

// Real programs: an ON ... GOSUB list whose targets repeat, and a jump to a
// line the program lacks.
TEST(CrossReference, RealProgramsWithJumpListsAndMissingTargets) {
    const fs::path corpus = LISTAVO_CORPUS_DIR;
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    struct Case {
        const char* program;
        const char* expected;
    };
    // The closing quote right after 40 shows that no other line, and no repeat of 40, is in the
    // title.
    for (const Case c : {Case{"plus4/astronave-farmer-c16.prg", "<a id=\"L100\" class=\"linenum\" title=\"used by 40\">"},
                         Case{"c64/sb-astronomy.prg",
                              "<span class=\"nogoto\" title=\"line 10030 does not exist\">10030</span>"}}) {
        ProgramImage image;
        ASSERT_TRUE(ReadPrg(image, (corpus / c.program).string())) << c.program;
        const ChainCheck chain = ChkPrg(image);
        ASSERT_TRUE(chain.status);
        const ListingBuild build = ProcessPrg(image, chain.numberWidth, {true, true});
        Options o;
        o.xref = true;
        const std::string page = BuildHTMLPageText(build.listing, "P", o, chain.numberWidth, 2);
        EXPECT_NE(page.find(c.expected), std::string::npos) << c.program;
        // Every link still lands on an id.
        for (std::size_t at = page.find("href=\"#L"); at != std::string::npos; at = page.find("href=\"#L", at + 1)) {
            // href="# has seven characters, so the id starts at at + 7 and runs to the next quote:
            // href="#L100" gives L100. Missing targets are spans without href and never get here.
            const std::string id = page.substr(at + 7, page.find('"', at + 7) - at - 7);
            EXPECT_NE(page.find("id=\"" + id + "\""), std::string::npos) << c.program << ": " << id;
        }
    }
}

}  // namespace
