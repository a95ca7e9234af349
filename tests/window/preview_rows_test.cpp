// The preview's rows without a toolkit: where lines break, which paragraph a
// row belongs to, and how each span looks.
#include <gtest/gtest.h>

#include "convert/load.h"
#include "preview_metrics.h"
#include "preview_rows.h"
#include "test_programs.h"

namespace windowtest {
namespace {

using namespace listavo::window;

// Rows of `text` at one unit per character: "start+length" each.
std::string Rows(std::u16string_view text, std::int64_t first, std::int64_t rest) {
    std::string out;
    ForEachRow(text, first, rest, [](char16_t) { return 1; }, [&](int start, int length, std::int64_t) {
        out += (out.empty() ? "" : " ") + std::to_string(start) + "+" + std::to_string(length);
    });
    return out;
}

TEST(RowBreakTest, RowsBreakAtAnyCharacterAndBlanksHangPastTheEdge) {
    struct Case {
        std::u16string text;
        std::int64_t first, rest;
        const char* rows;
    } cases[] = {
        {u"10 PRINT", 0, 0, "0+8"},                 // room 0: no breaks
        {u"10 PRINT", 4, 4, "0+4 4+4"},             // inside a word
        {u"10 PRINTX", 4, 2, "0+4 4+2 6+2 8+1"},    // later rows have their own room
        {u"AB   CD", 2, 2, "0+5 5+2"},              // blanks at a row's end go with it
        {u"", 4, 4, "0+0"},                         // an empty line is one empty row
        {u"ABCDEF", 1, 1, "0+1 1+1 2+1 3+1 4+1 5+1"},
        {u"     X", 2, 2, "0+5 5+1"},               // blanks wider than the row end it alone
        {u"A\u00A0B", 1, 1, "0+2 2+1"},             // a no-break space is a blank too
    };
    for (const Case& c : cases) EXPECT_EQ(Rows(c.text, c.first, c.rest), c.rows) << std::string(c.text.begin(), c.text.end());
}

TEST(RowIndexTest, ParagraphsAreFoundByRowAndHeight) {
    RowIndex index;
    // Three paragraphs at room 4: two rows, one row, three rows.
    index.Build(u"ABCDEF\u2029XY\u2029123456789", u'\u2029', 4, 4, 0, 0, [](char16_t) { return 1; });
    ASSERT_EQ(index.ParagraphCount(), 3);
    EXPECT_EQ(index.RowCount(), 6);
    const int paragraphOfRow[] = {0, 0, 1, 2, 2, 2};
    for (int row = 0; row < 6; ++row) EXPECT_EQ(index.ParagraphOfRow(row), paragraphOfRow[row]) << row;
    EXPECT_EQ(index.FirstRowOf(2), 3);
    EXPECT_EQ(index.FirstRowOf(3), 6);
    EXPECT_EQ(index.RowAtHeight(-5, 10), 0);
    EXPECT_EQ(index.RowAtHeight(35, 10), 3);
    EXPECT_EQ(index.RowAtHeight(500, 10), 5);
    EXPECT_EQ(index.Widest(), 4);

    // Without breaks, a hanging indent counts on every row but the first.
    index.Build(u"AB\u2029ABCDE", u'\u2029', 0, 0, 0, 3, [](char16_t) { return 1; });
    EXPECT_EQ(index.RowCount(), 2);
    EXPECT_EQ(index.Widest(), 5);
}

TEST(PreviewStylerTest, SpansGetTheirLookAndAnOpenSpanStaysPlain) {
    // 10 (number) PRINT (keyword) "A" (string), then an unclosed target.
    static constexpr char bytes[] = "\0" "1" "10" "\0" " " "\0" "3" "PRINT" "\0" " " "\0" "4" "\"A\"" "\0" " :" "\0" "2" "20";
    const listavo::ListingLine line(bytes, sizeof bytes - 1);
    PreviewSettings settings;
    const PreviewStyler styler(settings);
    const PreviewLine shown = styler.Line(line);
    EXPECT_EQ(shown.text.size(), 16u);  // 10 PRINT "A" :20
    std::vector<int> classes;
    int covered = 0;
    for (const StyledRun& r : shown.runs) {
        EXPECT_EQ(r.start, covered);
        covered += r.length;
        classes.push_back(r.spanClass);
    }
    EXPECT_EQ(covered, int(shown.text.size()));
    EXPECT_EQ(classes, (std::vector<int>{1, 0, 3, 0, 4, 0, 0}));

    struct Case {
        bool syntax, links;
        SpanLook keyword, target;
    } cases[] = {
        {true, true, {true, 0x0000FF, false}, {true, 0x008000, true}},
        {false, true, {false, 0x0000FF, false}, {true, 0x008000, true}},
        {true, false, {true, 0x0000FF, false}, {true, 0x008000, false}},
        {false, false, {false, 0x0000FF, false}, {false, 0x008000, false}},
    };
    for (const Case& c : cases) {
        settings.syntaxHighlighting = c.syntax;
        settings.links = c.links;
        const PreviewStyler s(settings);
        EXPECT_EQ(s.LookOf(3), c.keyword) << c.syntax << c.links;
        EXPECT_EQ(s.LookOf(2), c.target) << c.syntax << c.links;
        EXPECT_EQ(s.LookOf(0), SpanLook{});
        EXPECT_EQ(s.LookOf(9), SpanLook{});
    }
}

TEST(PreviewStylerTest, AJumpToAMissingLineLooksAsThePageDrawsIt) {
    // 10 GOTO 10 / 20 GOTO 99, which names no line.
    static constexpr char first[] = "\0" "1" "10" "\0" " " "\0" "3" "GOTO" "\0" " " "\0" "2" "10" "\0";
    static constexpr char second[] = "\0" "1" "20" "\0" " " "\0" "3" "GOTO" "\0" " " "\0" "2" "99" "\0";
    const listavo::Listing listing{listavo::ListingLine(first, sizeof first - 1),
                                   listavo::ListingLine(second, sizeof second - 1)};
    // The page's rule: red and struck through, no link, whatever the colouring and links.
    ASSERT_NE(listavo::kMissingTargetCss.find("color: Red;"), std::string_view::npos);
    ASSERT_NE(listavo::kMissingTargetCss.find("line-through"), std::string_view::npos);
    const SpanLook page{true, 0xFF0000, false, true};
    for (const bool on : {false, true}) {
        PreviewSettings settings;
        settings.xref = true;
        settings.syntaxHighlighting = settings.links = on;
        const PreviewStyler styler(settings, &listing);
        const auto targetOf = [&](const listavo::ListingLine& line) {
            const PreviewLine shown = styler.Line(line);
            for (const StyledRun& r : shown.runs)
                if (r.spanClass == 2) return r;
            ADD_FAILURE() << "no target";
            return StyledRun{};
        };
        const StyledRun there = targetOf(listing[0]), missing = targetOf(listing[1]);
        EXPECT_FALSE(there.missingTarget);
        EXPECT_EQ(styler.LookOf(there), styler.LookOf(2));
        EXPECT_TRUE(missing.missingTarget);
        EXPECT_EQ(styler.LookOf(missing), page) << on;
    }
    // Without the cross-reference no target is judged.
    const PreviewStyler plain(PreviewSettings{}, &listing);
    for (const StyledRun& r : plain.Line(listing[1]).runs) EXPECT_FALSE(r.missingTarget);
}

// The sizes are the page's: a face that reads them draws rows as the browser does.
TEST(PreviewMetrics, MatchThePageAtEachScale) {
    struct Case {
        int scale;
        bool spacing;
        double indentPoints;
        PreviewMetrics want;
    } cases[] = {
        {1, false, 0, {6, 8, 8, 0}},
        {1, true, 3 * 6.0, {6, 8, 9, 24}},
        {2, false, 2 * 3 * 6.0, {12, 16, 16, 48}},
        {2, true, 0, {12, 16, 18, 0}},
        {0, false, -5, {6, 8, 8, 0}},  // nonsense from a face is clamped, not drawn
    };
    for (const Case& c : cases) {
        const PreviewMetrics m = MetricsOf(c.scale, c.spacing, c.indentPoints);
        EXPECT_EQ(m.fontPoints, c.want.fontPoints) << c.scale << c.spacing;
        EXPECT_EQ(m.cellPixels, c.want.cellPixels) << c.scale << c.spacing;
        EXPECT_EQ(m.rowPixels, c.want.rowPixels) << c.scale << c.spacing;
        EXPECT_EQ(m.hangingIndentPixels, c.want.hangingIndentPixels) << c.scale << c.spacing;
    }
    EXPECT_DOUBLE_EQ(MetricsOf(1, true).RowHeightPercent(), 112.5);
}

// A face's way with lines made on demand, against every line made at once:
// after an option change it counts the rows again only when Reset says the
// characters moved, makes the lines in view, then the rest in idle slices.
// Whatever the option and wherever the reader was, the end is the same lines,
// runs, titles and rows, and the lines in view are right before any slice.
TEST(PreviewLinesTest, LinesMadeOnDemandEqualAFullBuild) {
    const testprg::Bytes prg = testprg::LargestDenseProgram();
    const auto advance = [](char16_t c) { return c == u' ' ? 7 : 8; };
    constexpr std::int64_t kRoom = 8 * 37, kRest = 8 * 30, kIndent = 8 * 7;
    struct Change {
        const char* name;
        void (*apply)(listavo::Options&, PreviewSettings&);
    } changes[] = {
        {"none", [](listavo::Options&, PreviewSettings&) {}},
        {"lower case", [](listavo::Options&, PreviewSettings& s) { s.lowerCase = !s.lowerCase; }},
        {"syntax", [](listavo::Options&, PreviewSettings& s) { s.syntaxHighlighting = !s.syntaxHighlighting; }},
        {"links", [](listavo::Options&, PreviewSettings& s) { s.links = !s.links; }},
        {"xref", [](listavo::Options&, PreviewSettings& s) { s.xref = !s.xref; }},
        {"glyphs", [](listavo::Options&, PreviewSettings& s) { s.glyphs = listavo::Glyphs::C64; }},
        {"format", [](listavo::Options& o, PreviewSettings&) { o.format = !o.format; }},
        {"indented", [](listavo::Options& o, PreviewSettings&) { o.indented = !o.indented; }},
        {"layout", [](listavo::Options&, PreviewSettings& s) {
             s.lineBreak = !s.lineBreak;
             s.scale = 2;
             s.lineSpacing = true;
         }},
    };
    for (const Change& change : changes) {
        for (const double place : {0.0, 0.5, 0.97}) {
            SCOPED_TRACE(std::string(change.name) + " at " + std::to_string(place));
            listavo::Options options;
            PreviewSettings settings;
            listavo::LoadedProgram program = listavo::Load(listavo::ProgramSource::Program(prg), options);
            ASSERT_TRUE(program.Loaded());
            PreviewLines lines;
            RowIndex rows;
            lines.Reset(program.listing, settings);
            lines.CountRows(rows, kRoom, kRest, 0, kIndent, advance);
            lines.MakeRange(0, 40);

            // The change, on the same listing object as the window keeps it.
            change.apply(options, settings);
            listavo::Relist(program, options);
            if (lines.Reset(program.listing, settings)) lines.CountRows(rows, kRoom, kRest, 0, kIndent, advance);
            const int top = int(place * lines.Count());
            lines.MakeRange(top, top + 40);
            const PreviewStyler full(settings, &program.listing);
            for (int i = top; i <= std::min(top + 40, lines.Count() - 1); ++i) {
                ASSERT_TRUE(lines.Made(i)) << i;
                EXPECT_EQ(lines.Line(i).text, full.Line(program.listing[std::size_t(i)]).text);
            }
            while (!lines.MakeSome(100)) {
            }

            std::u16string all;
            const std::vector<PreviewLine>& made = lines.All();
            ASSERT_EQ(made.size(), program.listing.size());
            for (std::size_t i = 0; i < made.size(); ++i) {
                const PreviewLine want = full.Line(program.listing[i]);
                ASSERT_EQ(made[i].text, want.text) << "line " << i;
                ASSERT_EQ(made[i].runs.size(), want.runs.size()) << "line " << i;
                for (std::size_t r = 0; r < want.runs.size(); ++r) {
                    const StyledRun &a = made[i].runs[r], &b = want.runs[r];
                    ASSERT_EQ(std::tie(a.start, a.length, a.spanClass, a.title, a.missingTarget),
                              std::tie(b.start, b.length, b.spanClass, b.title, b.missingTarget))
                        << "line " << i << " run " << r;
                }
                all += (i ? u"\u2029" : u"") + want.text;
            }
            RowIndex want;
            want.Build(all, u'\u2029', kRoom, kRest, 0, kIndent, advance);
            ASSERT_EQ(rows.RowCount(), want.RowCount());
            for (int p = 0; p <= want.ParagraphCount(); ++p) ASSERT_EQ(rows.FirstRowOf(p), want.FirstRowOf(p)) << p;
            EXPECT_EQ(rows.Widest(), want.Widest());
        }
    }
}

TEST(PreviewLinesTest, TheSameCharactersKeepTheirRowsAndTheSameLooksTheirLines) {
    const testprg::Bytes prg = testprg::LargestDenseProgram();
    listavo::Options options;
    listavo::LoadedProgram program = listavo::Load(listavo::ProgramSource::Program(prg), options);
    ASSERT_TRUE(program.Loaded());
    PreviewLines lines;
    PreviewSettings settings;
    EXPECT_TRUE(lines.Reset(program.listing, settings));  // a first listing
    settings.syntaxHighlighting = settings.links = false;
    settings.xref = true;
    EXPECT_FALSE(lines.Reset(program.listing, settings));
    settings.lowerCase = true;
    EXPECT_TRUE(lines.Reset(program.listing, settings));
    EXPECT_FALSE(lines.Reset(program.listing, settings));
    // Rows laid out otherwise keep the lines made.
    lines.MakeRange(0, 9);
    settings.lineBreak = !settings.lineBreak;
    settings.scale = 2;
    EXPECT_FALSE(lines.Reset(program.listing, settings));
    EXPECT_TRUE(lines.Made(9));
    EXPECT_FALSE(lines.Made(10));
    settings.links = !settings.links;
    EXPECT_FALSE(lines.Reset(program.listing, settings));
    EXPECT_FALSE(lines.Made(0));
    options.format = !options.format;
    listavo::Relist(program, options);
    EXPECT_TRUE(lines.Reset(program.listing, settings));
    const listavo::Listing copy = program.listing;  // another object with the same lines
    EXPECT_FALSE(lines.Reset(copy, settings));
    lines.Clear();
    EXPECT_TRUE(lines.Reset(copy, settings));
}

// The checksum ends its own line, apart, in the font's characters, with the
// kind on hover; other lines and a styler without checksums are untouched.
TEST(PreviewStylerTest, AChecksumEndsItsLineWithItsKindAsTitle) {
    static constexpr char bytes[] = "\0" "1" "10" "\0" " " "\0" "3" "END" "\0";
    const listavo::ListingLine line(bytes, sizeof bytes - 1);
    PreviewSettings settings;
    settings.checksums = {"0a"};
    settings.checksumTitle = "Commodore Dossier Checksummer";
    const PreviewStyler styler(settings);
    const PreviewLine plain = PreviewStyler(PreviewSettings{}).Line(line, 0);
    const PreviewLine shown = styler.Line(line, 0);
    ASSERT_EQ(shown.text.size(), plain.text.size() + 6);  // "  <0A>"
    EXPECT_EQ(shown.text.substr(0, plain.text.size()), plain.text);
    const StyledRun& last = shown.runs.back();
    EXPECT_EQ(last.start, int(plain.text.size()));
    EXPECT_EQ(last.length, 6);
    EXPECT_EQ(last.title, "Commodore Dossier Checksummer");
    const PreviewSettings none;
    const PreviewStyler letters(none);
    // Hex letters are the font's letter A, as PETSCII $41.
    EXPECT_EQ(shown.text[plain.text.size() + 4], letters.Line(listavo::ListingLine("A")).text[0]);
    EXPECT_EQ(styler.Line(line, 1).text, plain.text);
}

}  // namespace
}  // namespace windowtest
