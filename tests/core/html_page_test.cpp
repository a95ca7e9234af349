/*
 * Checks the HTML page built from a listing whose text carries numbered markers such as <3> and
 * </>, mostly by comparing whole lines character for character. The builder returns the page as
 * lines; Body cuts out the listing and Between the inside of a style block, and the tests compare
 * those slices. The joined text and the streamed pieces are held against the same build, so the
 * line form is the reference for the other two outputs. Calls pass listing, name, options, line
 * number width and scale in that order, then where needed font bytes, a program to offer and
 * checksums.
 */
#include "page/html_page.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "listing_notation.h"
#include "page/page_file.h"
#include "product.h"

namespace {

using namespace listavo;

// The worked example: 5 PRINT "A&B<C>":GOTO 10 and 10 REM END, width 2, Format and Indented on.
const Listing kExample = {L("<1> 5</> <3>PRINT</> <4>\"A&B<C>\"</>:<3>GOTO</> <2>10</>"),
                          L("<1>10</> <3>REM</><5> END</>")};

// Sets four switches and leaves the others at their Options defaults, so a changed default also
// shows up in tests that build their options here.
Options Opts(bool links, bool highlight, bool lineBreak, bool lower = false) {
    Options o;
    o.links = links;
    o.syntaxHighlighting = highlight;
    o.lineBreak = lineBreak;
    o.lowerCase = lower;
    return o;
}

// Lines after the "<hr>": one per listing line.
PageLines Body(const PageLines& page) {
    // The search needs a line that is exactly "<hr>". The two lines cut from the end are "</body>"
    // and "</html>", so a page for an empty listing gives an empty result.
    auto hr = std::find(page.begin(), page.end(), "<hr>");
    return PageLines(hr + 1, page.end() - 2);
}

// Returns the lines strictly between the two, without either of them. The search for the last line
// starts at the first one, so asking for "pre {" and "}" skips the "}" that closes the earlier
// @font-face block. Both must match a whole line, indentation included.
PageLines Between(const PageLines& page, const std::string& first, const std::string& last) {
    auto a = std::find(page.begin(), page.end(), first);
    auto b = std::find(a, page.end(), last);
    return PageLines(a + 1, b);
}

TEST(HtmlPage, ListingLinesUnderEveryOptionCombination) {
    struct Case {
        Options o;
        std::string line1;
    };
    // With line breaks on, spaces become &nbsp;, otherwise they stay plain. With links off but
    // highlighting on, the anchors turn into spans of the same class; with both off only escaped
    // text is left. Lower case also reaches into the quoted string, and the escaping still holds:
    // A&B<C> becomes a&amp;b&lt;c&gt;.
    const Case cases[] = {
        {Opts(true, true, true),
         "<pre><a id=\"L5\" class=\"linenum\">&nbsp;5</a>&nbsp;<span class=\"keyword\">PRINT</span>&nbsp;<span "
         "class=\"string\">\"A&amp;B&lt;C&gt;\"</span>:<span class=\"keyword\">GOTO</span>&nbsp;<a href=\"#L10\" "
         "class=\"goto\">10</a></pre>"},
        {Opts(true, true, false),
         "<pre><a id=\"L5\" class=\"linenum\"> 5</a> <span class=\"keyword\">PRINT</span> <span "
         "class=\"string\">\"A&amp;B&lt;C&gt;\"</span>:<span class=\"keyword\">GOTO</span> <a href=\"#L10\" "
         "class=\"goto\">10</a></pre>"},
        {Opts(true, false, true),
         "<pre><a id=\"L5\" class=\"linenum\">&nbsp;5</a>&nbsp;PRINT&nbsp;\"A&amp;B&lt;C&gt;\":GOTO&nbsp;<a "
         "href=\"#L10\" class=\"goto\">10</a></pre>"},
        {Opts(false, true, true),
         "<pre><span class=\"linenum\">&nbsp;5</span>&nbsp;<span class=\"keyword\">PRINT</span>&nbsp;<span "
         "class=\"string\">\"A&amp;B&lt;C&gt;\"</span>:<span class=\"keyword\">GOTO</span>&nbsp;<span "
         "class=\"goto\">10</span></pre>"},
        {Opts(false, false, false), "<pre> 5 PRINT \"A&amp;B&lt;C&gt;\":GOTO 10</pre>"},
        {Opts(true, true, true, true),
         "<pre><a id=\"L5\" class=\"linenum\">&nbsp;5</a>&nbsp;<span class=\"keyword\">print</span>&nbsp;<span "
         "class=\"string\">\"a&amp;b&lt;c&gt;\"</span>:<span class=\"keyword\">goto</span>&nbsp;<a href=\"#L10\" "
         "class=\"goto\">10</a></pre>"},
    };
    for (const Case& c : cases) {
        const PageLines body = Body(BuildHTMLPage(kExample, "DEMO", c.o, 2, 2));
        // Stops the test here if the count is wrong, because the next check indexes into the body.
        ASSERT_EQ(body.size(), 2u);
        EXPECT_EQ(body[0], c.line1);
    }
    // The REM text has a class of its own, and the space after the keyword belongs to it, so
    // &nbsp; stands inside the "rem" span and not between the spans.
    EXPECT_EQ(Body(BuildHTMLPage(kExample, "DEMO", Opts(true, true, true), 2, 2))[1],
              "<pre><a id=\"L10\" class=\"linenum\">10</a>&nbsp;<span class=\"keyword\">REM</span><span "
              "class=\"rem\">&nbsp;END</span></pre>");
}

TEST(HtmlPage, StandardCharactersAreTextAndControlCodesNameThemselves) {
    // Clear screen, a horizontal line, pi, reverse on, and a C64's lower-case a.
    const Listing listing = {L("<1>1</> <4>\"\x93\x60\xDE\x12\x41\"</>")};
    // Highlighting and links are off so that the expected lines show only how characters are
    // written. The same options object is then changed step by step, each check building on the
    // settings before it.
    Options o = Opts(false, false, false);
    // Without standard characters, only the letter is plain text here. The other four become
    // character references into the font's own range, for example byte 0x93 as 0eed3 and 0x12 as
    // 0ee92.
    EXPECT_EQ(Body(BuildHTMLPage(listing, "DEMO", o, 1, 1))[0],
              "<pre>1 \"&#x0eed3;&#x0ee40;&#x0ee5e;&#x0ee92;A\"</pre>");
    // The horizontal line and pi now have Unicode characters and need no special font. The two
    // control codes have none, so they keep the font's glyph and get a title that names them.
    o.standardCharacters = true;
    EXPECT_EQ(Body(BuildHTMLPage(listing, "DEMO", o, 1, 1))[0],
              "<pre>1 \"<span title=\"{clr}\">&#x0eed3;</span>\u2500\u03c0<span title=\"{rvon}\">&#x0ee92;</span>"
              "A\"</pre>");
    // Lower case moves the font glyphs from the 0ee range to 0ed, so 0eed3 becomes 0edd3. Byte
    // 0xDE changes from pi to another Unicode character, while the horizontal line stays the same.
    o.lowerCase = true;
    o.machine = Machine::C64;  // no standard character draws the C64's own letters
    EXPECT_EQ(Body(BuildHTMLPage(listing, "DEMO", o, 1, 1))[0],
              "<pre>1 \"<span title=\"{clr}\">&#x0edd3;</span>\u2500\U0001FB96<span title=\"{rvon}\">&#x0ed92;</span>"
              "&#x0ed01;\"</pre>");
}

TEST(HtmlPage, StyleBlockOfTheWorkedExample) {
    const PageLines page = BuildHTMLPage(kExample, "DEMO", Opts(true, true, true), 2, 2);
    // The font shorthand sets a size and line height first; the font-size and line-height at the
    // end of the block override it, since in CSS the later declaration wins. Their order therefore
    // matters, and the comparison covers it.
    const PageLines pre = Between(page, "pre {", "}");
    const PageLines expected = {
        "    white-space: pre-wrap;",
        "    word-wrap: break-word;",
        "    font: normal 24pt/32px \"C64 Pro Mono Local\", verdana, helvetica, sans-serif;",
        "    letter-spacing: 0;",
        "    padding: 0;",
        "    margin: 0;",
        "    padding-left: 48px;",
        "    text-indent: -48px;",
        "    font-size: 16px;",
        "    line-height: 16px;",
    };
    EXPECT_EQ(pre, expected);
}

TEST(HtmlPage, DerivedNumbers) {
    struct Case {
        int width, scale;
        bool spacing, indented;
        std::vector<std::string> tail;
    };
    // The indent is the width plus one column for the space after the number, times 8 pixels,
    // times the scale: width 5 at scale 2 gives 6 * 16 = 96. The font size is 8 times the scale,
    // and line spacing adds one scaled pixel, 16 + 2 = 18. The last case starts its tail at
    // "margin: 0;" to prove that no indent lines stand between it and the font size.
    const Case cases[] = {
        {3, 1, false, true, {"    padding-left: 32px;", "    text-indent: -32px;", "    font-size: 8px;", "    line-height: 8px;"}},
        {3, 2, false, true, {"    padding-left: 64px;", "    text-indent: -64px;", "    font-size: 16px;", "    line-height: 16px;"}},
        {5, 2, true, true, {"    padding-left: 96px;", "    text-indent: -96px;", "    font-size: 16px;", "    line-height: 18px;"}},
        {1, 1, true, false, {"    margin: 0;", "    font-size: 8px;", "    line-height: 9px;"}},
    };
    for (const Case& c : cases) {
        Options o;
        o.lineSpacing = c.spacing;
        o.indented = c.indented;
        const PageLines pre = Between(BuildHTMLPage({}, "X", o, c.width, c.scale), "pre {", "}");
        // Only as many closing lines are compared as the case lists. The cast makes the unsigned
        // size a signed offset, as iterator arithmetic expects.
        EXPECT_EQ(PageLines(pre.end() - static_cast<long>(c.tail.size()), pre.end()), c.tail);
    }
}

TEST(HtmlPage, ColourRules) {
    struct Case {
        bool links, highlight;
        std::vector<std::string> rules;
    };
    const std::string hl1 = "pre a:target { background-color: Yellow; }";
    const std::string hl2 = "pre a.goto:hover { background-color: Yellow; }";
    // The selectors follow the element used in the listing: "a" when links are on, "span" when
    // only highlighting is. With links alone, line numbers inherit the text colour while jump
    // targets are still green; the yellow rules come only with links.
    const Case cases[] = {
        {false, false, {}},
        {true, false, {hl1, hl2, "pre a.linenum { color: inherit; }", "pre a.goto { color: Green; }"}},
        {false,
         true,
         {"pre span.linenum { color: Green; }", "pre span.goto { color: Green; }", "pre span.keyword { color: Blue; }",
          "pre span.string { color: Maroon; }", "pre span.rem { color: Gray; }"}},
        {true,
         true,
         {hl1, hl2, "pre a.linenum { color: Green; }", "pre a.goto { color: Green; }",
          "pre span.keyword { color: Blue; }", "pre span.string { color: Maroon; }", "pre span.rem { color: Gray; }"}},
    };
    for (const Case& c : cases) {
        const PageLines page = BuildHTMLPage({}, "X", Opts(c.links, c.highlight, true), 1, 1);
        const auto close = std::find(page.begin(), page.end(), "</style>");
        // The inner search moves to "pre {" first, so that the "}" found is the one closing that
        // block. What follows it up to "</style>" is exactly the colour rules, and with both
        // switches off that range is empty.
        const auto preEnd = std::find(std::find(page.begin(), page.end(), "pre {"), page.end(), "}");
        EXPECT_EQ(PageLines(preEnd + 1, close), c.rules);
    }
}

TEST(HtmlPage, WholePageFrameForAnEmptyListing) {
    const PageLines page = BuildHTMLPage({}, "HelloWorld", Options{}, 3, 2);
    // Guards the fixed indexes below and the step back of six lines from the end.
    ASSERT_GE(page.size(), 10u);
    EXPECT_EQ(page[0], "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">");
    EXPECT_EQ(page[1], "<html lang=\"en\">");
    EXPECT_EQ(page[3], "<title>HelloWorld</title>");
    EXPECT_EQ(page[4], "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">");
    EXPECT_EQ(page[5], "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    const PageLines fontFace = Between(page, "@font-face {", "}");
    EXPECT_EQ(fontFace, (PageLines{"    font-family: \"C64 Pro Mono Local\";", "    src:", "      local(\"C64 Pro Mono\"),",
                                   "      local(\"C64ProMono\"),",
                                   "      url(\"C64_Pro_Mono-STYLE.woff\") format(\"woff\"),",
                                   "      url(\"C64_Pro_Mono-STYLE.ttf\") format(\"truetype\");"}));
    // With no listing lines, "<hr>" is followed directly by "</body>", so the last six lines hold
    // the whole body.
    const PageLines tail(page.end() - 6, page.end());
    EXPECT_EQ(tail[0], "<body>");
    EXPECT_EQ(tail[1], "<h1>Program: HelloWorld</h1>");
    EXPECT_EQ(tail[2], CreditLine());
    EXPECT_EQ(tail[3], "<hr>");
    EXPECT_EQ(tail[4], "</body>");
    EXPECT_EQ(tail[5], "</html>");
}

TEST(HtmlPage, CreditLineLinksOnlyTheAddressesItIsGiven) {
    // Where an address is empty, the name beside it stands as plain text without an anchor, and
    // the empty last field drops the "from" part.
    const Credits none{"Listavo", "", "the Listavo developers", "", "Listavo PETSCII", "", ""};
    EXPECT_EQ(CreditLine(none),
              "<h2>[HTML code generated by the Listavo tool written by the Listavo developers, 2016. &bull; "
              "C64 font used: Listavo PETSCII]</h2>");
    // The & in the address must come out as &amp; inside the attribute, and the e-mail address
    // gets a "mailto:" prefix. The last field is added to the font's link text as "from a.test".
    const Credits all{"Listavo", "https://a.test/?x=1&y=2", "A. Author", "me@a.test", "Listavo PETSCII",
                      "https://a.test/font/", "a.test"};
    EXPECT_EQ(CreditLine(all),
              "<h2>[HTML code generated by the <a href=\"https://a.test/?x=1&amp;y=2\">Listavo</a> tool written by "
              "<a href=\"mailto:me@a.test\">A. Author</a>, 2016. &bull; C64 font used: "
              "<a href=\"https://a.test/font/\">Listavo PETSCII from a.test</a>]</h2>");
    // This build's defaults carry no placeholder address.
    EXPECT_EQ(CreditLine().find("example."), std::string::npos);
}

TEST(HtmlPage, OfferedProgramIsLinkedBesideOrCarriedInside) {
    const std::vector<std::uint8_t> prg = {0x01, 0x10, 0x00, 0x00};
    const ProgramDownload d{"MY <GAME>", prg, "10 print\n"};
    Options o;
    // Handing in a program is not enough: until withProgram is set, the page must equal one built
    // without it.
    EXPECT_EQ(BuildHTMLPage(kExample, "X", o, 2, 2, {}, &d), BuildHTMLPage(kExample, "X", o, 2, 2)) << "off by default";
    o.withProgram = true;
    const PageLines page = BuildHTMLPage(kExample, "X", o, 2, 2, {}, &d);
    const auto credit = std::find(page.begin(), page.end(), CreditLine());
    ASSERT_NE(credit, page.end());
    // The name is encoded in two ways. In the address it is percent-encoded, so the space becomes
    // %20 and < becomes %3C; in the visible text it is escaped as HTML.
    EXPECT_EQ(credit[1],
              "<p>Download the program: <a href=\"MY%20%3CGAME%3E.prg\">MY &lt;GAME&gt;.prg</a> &bull; as text: "
              "<a href=\"MY%20%3CGAME%3E.txt\">MY &lt;GAME&gt;.txt</a></p>");
    EXPECT_EQ(credit[2], "<hr>");
    // The link now carries the bytes themselves as base64, so it has no file name of its own; the
    // download attribute supplies one, escaped as HTML and not percent-encoded. Four bytes leave
    // one over after a group of three, hence the "==" at the end.
    o.singleFile = true;
    const PageLines single = BuildHTMLPage(kExample, "X", o, 2, 2, {}, &d);
    EXPECT_EQ(*(std::find(single.begin(), single.end(), CreditLine()) + 1),
              "<p>Download the program: <a href=\"data:application/octet-stream;base64,ARAAAA==\" "
              "download=\"MY &lt;GAME&gt;.prg\">MY &lt;GAME&gt;.prg</a> &bull; as text: "
              "<a href=\"data:text/plain;charset=utf-8;base64,MTAgcHJpbnQK\" download=\"MY &lt;GAME&gt;.txt\">"
              "MY &lt;GAME&gt;.txt</a></p>");
}

TEST(HtmlPage, SingleFilePageCarriesTheFontAsItsFirstSource) {
    const std::vector<std::uint8_t> woff = {'w', 'O', 'F', 'F', 0x00, 0xFF, 0x3E};
    Options single;
    single.singleFile = true;
    // Gets the font too, but without singleFile. Further down it must equal a page built with no
    // font at all, which shows that the bytes alone change nothing.
    const PageLines plain = BuildHTMLPage(kExample, "DEMO", Options{}, 2, 2, woff);
    const PageLines page = BuildHTMLPage(kExample, "DEMO", single, 2, 2, woff);

    const PageLines fontFace = Between(page, "@font-face {", "}");
    ASSERT_GE(fontFace.size(), 3u);
    EXPECT_EQ(fontFace[1], "    src:");
    EXPECT_EQ(fontFace[2], "      url(\"data:font/woff;base64,d09GRgD/Pg==\") format(\"woff\"),");
    // Apart from that one line, the page is the one that loads the font from beside it.
    PageLines without = page;
    // Removes the embedded source by its exact text; one extra or altered line anywhere else would
    // make the comparison fail.
    without.erase(std::find(without.begin(), without.end(), fontFace[2]));
    EXPECT_EQ(without, plain);
    EXPECT_EQ(plain, BuildHTMLPage(kExample, "DEMO", Options{}, 2, 2));
    // No font handed in: nothing to carry, the page stays as it is.
    EXPECT_EQ(BuildHTMLPage(kExample, "DEMO", single, 2, 2), plain);

    // A real font's size makes the one-buffer text outgrow its first guess.
    const std::vector<std::uint8_t> big(20000, 0xA5);
    // 20000 bytes become 26668 base64 characters, 6667 groups of four. The text built in one
    // buffer must still match the joined lines after it has had to grow.
    EXPECT_EQ(BuildHTMLPageText(kExample, "DEMO", single, 2, 2, big),
              JoinPageLines(BuildHTMLPage(kExample, "DEMO", single, 2, 2, big)));
}

TEST(HtmlPage, Base64OfEveryPaddingCase) {
    // Lengths 1 to 6 go twice through the remainders: one byte over gives "==", two give "=", none
    // gives no padding. The last entry splits into the values 62, 63, 62, 63 and so reaches the
    // two characters of the alphabet that are neither letters nor digits.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},          {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF\xBF", "+/+/"},
    };
    for (const auto& [in, out] : cases) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(in.data());
        EXPECT_EQ(Base64({p, in.size()}), out) << in;
    }
}

TEST(HtmlPage, ProgramNameCannotInjectMarkup) {
    // The byte 0xFF can never occur in UTF-8, so it is replaced by U+FFFD, written EF BF BD.
    const PageLines page = BuildHTMLPage({}, "a&b<script>\"x\xFF", Options{}, 1, 1);
    EXPECT_EQ(page[3], "<title>a&amp;b&lt;script&gt;&quot;x\xEF\xBF\xBD</title>");
    // Valid UTF-8 passes through unchanged. The literal is split before the "e" because a hex
    // escape would otherwise take it as another digit.
    EXPECT_EQ(EscapeHTMLText("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
    // An overlong form, an encoded surrogate and a sequence cut short. Each of the seven bytes
    // gets its own replacement character, not one for each sequence.
    EXPECT_EQ(EscapeHTMLText("\xC0\xAF\xED\xA0\x80\xE2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(HtmlPage, OddMarkersStayBalanced) {
    Options o;
    // Unknown class digit, a marker cut off at the end, an unclosed anchor.
    const Listing odd = {L("<7>X</>Y"), std::string("A\0", 2), L("<2>12")};
    // The unknown class loses its markers but keeps its text, the zero byte leaves no trace, and
    // the anchor is closed at the end of its line so that it cannot run into the next one.
    const PageLines body = Body(BuildHTMLPage(odd, "X", o, 1, 1));
    EXPECT_EQ(body[0], "<pre>XY</pre>");
    EXPECT_EQ(body[1], "<pre>A</pre>");
    EXPECT_EQ(body[2], "<pre><a href=\"#L12\" class=\"goto\">12</a></pre>");
}

TEST(HtmlPage, AnchorsHoldOnlyDigits) {
    Options o;
    // The number is padded to width 3. The padding stays visible inside the anchor, but the id
    // must be "L7", or a link to "#L7" would not find it. The comma between the two targets stays
    // outside both links.
    const Listing l = {L("<1>  7</> <3>ON</> X <3>GOTO</> <2>10</>, <2>20</>")};
    EXPECT_EQ(Body(BuildHTMLPage(l, "X", o, 3, 1))[0],
              "<pre><a id=\"L7\" class=\"linenum\">&nbsp;&nbsp;7</a>&nbsp;<span class=\"keyword\">ON</span>&nbsp;X&nbsp;<span "
              "class=\"keyword\">GOTO</span>&nbsp;<a href=\"#L10\" class=\"goto\">10</a>,&nbsp;<a href=\"#L20\" "
              "class=\"goto\">20</a></pre>");
}

TEST(HtmlPage, PageTextIsTheLinesAsWritten) {
    const Listing odd = {L("<1>  7</> <3>ON</> X <3>GOTO</> <2>10</>, <2>20</>"), L("<7>X</>Y"), std::string("A\0", 2),
                         L("<2>12"), std::string(3000, '\xA6')};
    // Six bits give all 64 combinations of the six switches. The lowest bit also picks the scale,
    // so links on goes with scale 2 and links off with scale 1.
    for (int mask = 0; mask < 64; ++mask) {
        Options o;
        o.links = mask & 1;
        o.syntaxHighlighting = mask & 2;
        o.lineBreak = mask & 4;
        o.lowerCase = mask & 8;
        o.indented = mask & 16;
        o.lineSpacing = mask & 32;
        for (const Listing* l : {&kExample, &odd}) {
            EXPECT_EQ(BuildHTMLPageText(*l, "N&ame", o, 3, 1 + (mask & 1)), JoinPageLines(BuildHTMLPage(*l, "N&ame", o, 3, 1 + (mask & 1))));
        }
    }
}

// A page written as it is made: the same bytes, in several pieces for a large
// listing, each ending at a line's end (a console writer converts whole
// characters only).
TEST(HtmlPage, PageInPiecesIsThePageText) {
    Listing big;
    for (int i = 0; i < 3000; ++i) big.push_back(L("<1>" + std::to_string(i) + "</> <3>PRINT</> \"\xA6\xC1\""));
    // The cast gives both pointers the same type, which the braced list needs to deduce its
    // element type; big itself is not const.
    for (const Listing* l : {&kExample, static_cast<const Listing*>(&big)}) {
        Options o;
        o.singleFile = true;
        const std::vector<std::uint8_t> font(5000, 7);
        std::vector<std::string> pieces;
        // Each piece is copied into a string, so the comparison below does not depend on the view
        // after the callback returns.
        StreamHTMLPageText([&pieces](std::string_view p) { pieces.emplace_back(p); }, *l, "N", o, 4, 2, font);
        std::string joined;
        for (const std::string& p : pieces) {
            EXPECT_TRUE(p.ends_with("\r\n"));
            joined += p;
        }
        EXPECT_EQ(joined, BuildHTMLPageText(*l, "N", o, 4, 2, font));
        // The small listing must arrive in a single piece, although its 5000 font bytes alone make
        // 6668 base64 characters; only the large listing is split.
        EXPECT_EQ(pieces.size() > 1, l == &big);
    }
}

}  // namespace

namespace {

TEST(HtmlPage, ControlCharactersInTheNameBecomeReplacementCharacters) {
    // The explicit length of 10 covers the whole name. Its five control characters, line feed and
    // tab among them, each become one replacement character, while "[2J" after the escape is
    // ordinary text and stays.
    const std::string name("a\x01" "b\x1b[2J\n\x7f\t", 10);
    const std::string shown = "a\xEF\xBF\xBD" "b\xEF\xBF\xBD[2J\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD";
    const Options o;
    const PageLines page = BuildHTMLPage({}, name, o, 1, 1);
    EXPECT_EQ(page[3], "<title>" + shown + "</title>");
    EXPECT_NE(std::find(page.begin(), page.end(), "<h1>Program: " + shown + "</h1>"), page.end());
    // The page text keeps CR LF as its only line end.
    const std::string text = BuildHTMLPageText({}, name, o, 1, 1);
    EXPECT_EQ(text.find('\x01'), std::string::npos);
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    // Visits each line feed and requires a carriage return before it; a line feed let through from
    // the name would be caught here.
    for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1)) ASSERT_EQ(text[i - 1], '\r');
}

TEST(HtmlPage, OnlyTheFirstLineOfANumberCarriesItsId) {
    // Number 10 comes back both directly after its first use and again after 20, so comparing with
    // the previous line alone would not be enough. An id must be unique in a page, and a link to
    // "#L10" leads to the line that holds it.
    const Listing l = {L("<1>10</> <3>GOTO</> <2>10</>"), L("<1>10</> <3>PRINT</>"), L("<1>20</> <3>END</>"),
                       L("<1>10</> <3>END</>")};
    for (const bool highlight : {true, false}) {
        const PageLines body = Body(BuildHTMLPage(l, "X", Opts(true, highlight, false), 2, 1));
        EXPECT_TRUE(body[0].starts_with("<pre><a id=\"L10\" class=\"linenum\">10</a>")) << body[0];
        EXPECT_TRUE(body[1].starts_with("<pre><a class=\"linenum\">10</a>")) << body[1];
        EXPECT_TRUE(body[2].starts_with("<pre><a id=\"L20\" class=\"linenum\">20</a>")) << body[2];
        EXPECT_TRUE(body[3].starts_with("<pre><a class=\"linenum\">10</a>")) << body[3];
        EXPECT_NE(body[0].find("<a href=\"#L10\""), std::string::npos);
    }
}

}  // namespace

// The checksum column: each line's last, titled with the kind; a listing with
// more lines than checksums gets none on the rest, and the rule comes with it.
TEST(HtmlPage, ChecksumsStandInAColumnTitledWithTheirKind) {
    Options o = Opts(true, true, true);
    o.checksum = Checksum::Dossier;
    // One checksum for two lines: the first line gets it, the second must come out without the
    // column.
    const std::vector<std::string> sums = {"a4"};
    const PageLines page = BuildHTMLPage(kExample, "P", o, 2, 1, {}, nullptr, sums);
    const PageLines body = Body(page);
    ASSERT_EQ(body.size(), 2u);
    // The checksum is shown in angle brackets, which are escaped like other text, and its span is
    // the last thing inside the "pre".
    EXPECT_TRUE(body[0].ends_with(
        "<span class=\"cs\" title=\"Commodore Dossier Checksummer\">&lt;a4&gt;</span></pre>"))
        << body[0];
    EXPECT_EQ(body[1].find("class=\"cs\""), std::string::npos);
    EXPECT_NE(std::find(page.begin(), page.end(), "pre span.cs { float: right; padding-left: 2em; }"), page.end());
    // Off: the page as it always was.
    EXPECT_EQ(BuildHTMLPage(kExample, "P", Opts(true, true, true), 2, 1),
              BuildHTMLPage(kExample, "P", Opts(true, true, true), 2, 1, {}, nullptr, {}));
    for (const std::string& l : BuildHTMLPage(kExample, "P", Opts(true, true, true), 2, 1))
        EXPECT_EQ(l.find("span.cs"), std::string::npos);
}
