/*
 * Checks the preview at three depths: the renderer alone on a bare QTextDocument, the window's
 * preview after option changes, and the pixels it paints. Listing lines carry their span classes
 * as marks inside the text; the renderer turns these into character formats, which the tests read
 * back by paragraph and column. The window tests load a program through the Open dialog, change
 * options through their boxes and then look at the text, formats, row pitch or a grabbed image. An
 * option change may be finished only in idle time, so the order of repaints, event turns and
 * readings matters in the later tests.
 */
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include "app_fixture.h"
#include "charmap/petscii.h"
#include "listing/span_classes.h"
#include "main/preview_font.h"
#include "preview/memo_render.h"

namespace apptest {
namespace {

using listavo::Listing;
using listavo::app::MemoRenderer;
using listavo::app::PreviewStyle;

// A span is a zero byte, its class digit, the text and a closing zero byte. The marks do not show,
// so Span('3', "GOTO") takes four columns. The zero is built with std::string(1, '\0'), since a
// "\0" literal would end at once and add nothing.
std::string Span(char digit, const std::string& text) { return std::string(1, '\0') + digit + text + '\0'; }

// Format of the character at `column` of paragraph `block`.
QTextCharFormat FormatAt(const QTextDocument& doc, int block, int column) {
    QTextCursor c(doc.findBlockByNumber(block));
    // QTextCursor::charFormat gives the format of the character before the cursor, hence the extra
    // 1: column 3 is read from position 4 of the paragraph. The column must lie inside the text,
    // or the cursor runs into the next paragraph.
    c.setPosition(doc.findBlockByNumber(block).position() + column + 1);
    return c.charFormat();
}

bool Coloured(const QTextCharFormat& f, QRgb rgb) {
    // The property is tested first because an unset foreground still returns a brush with a
    // colour. The style's rgb has no alpha, while QColor::rgb() reports an opaque 0xFF there, so
    // it is added before comparing.
    return f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().color().rgb() == (rgb | 0xFF000000u);
}
bool Plain(const QTextCharFormat& f) { return !f.hasProperty(QTextFormat::ForegroundBrush) && !f.fontUnderline(); }

// One of each class: "10 GOTO 20 "A" REM X", columns 0, 3, 8, 11, 15.
const Listing kAllClasses = {Span('1', "10") + " " + Span('3', "GOTO") + " " + Span('2', "20") + " " +
                             Span('4', "\"A\"") + " " + Span('5', "REM X")};
// Indexed by class, not by place in the line: class 2, the target, stands at column 8, behind the
// keyword of class 3 at column 3. Entry 0 only fills the gap, as classes start at 1.
constexpr int kColumn[] = {0, 0, 8, 3, 11, 15};  // by class number

TEST(MemoRendererTest, ColoursAndUnderlinesFollowTheTwoOptions) {
    struct Case {
        bool syntax, links;
        // Class 2 is the one that depends on both options: either of them colours it, but only
        // links underlines it. The other classes follow syntax alone.
        bool colouredClasses[6];  // index = class
    } cases[] = {
        {true, true, {false, true, true, true, true, true}},
        {true, false, {false, true, true, true, true, true}},
        {false, true, {false, false, true, false, false, false}},
        {false, false, {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        MemoRenderer(PreviewStyle{false, c.syntax, c.links}).Render(doc, kAllClasses, QTextBlockFormat());
        ASSERT_EQ(doc.toPlainText(), QStringLiteral("10 GOTO 20 \"A\" REM X"));
        for (int cls = 1; cls <= 5; ++cls) {
            const QTextCharFormat f = FormatAt(doc, 0, kColumn[cls]);
            SCOPED_TRACE(testing::Message() << "syntax " << c.syntax << " links " << c.links << " class " << cls);
            if (c.colouredClasses[cls])
                EXPECT_TRUE(Coloured(f, listavo::FindSpanStyle(cls)->rgb));
            else
                EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush));
            EXPECT_EQ(f.fontUnderline(), c.links && cls == 2);
        }
        EXPECT_TRUE(Plain(FormatAt(doc, 0, 2)));  // the blank between spans
    }
}

TEST(MemoRendererTest, EveryClosedSpanIsColouredHoweverManyAndAnOpenOneIsNot) {
    std::string line;
    // Each round adds two visible characters, "K:", so span i starts at column 2 * i and the 300
    // rounds end before column 600.
    for (int i = 0; i < 300; ++i) line += Span('3', "K") + ":";
    // The last span has its opening mark and digit but no closing zero byte, so it must stay
    // unformatted while its text is kept.
    line += std::string(1, '\0') + "4" + "OPEN";
    QTextDocument doc;
    // The long line is the second paragraph, so its positions in the document are not its columns;
    // a renderer that mixed them up would colour the wrong characters.
    MemoRenderer(PreviewStyle{}).Render(doc, {Span('1', "1") + " X", line}, QTextBlockFormat());
    ASSERT_EQ(doc.blockCount(), 2);
    const QRgb blue = listavo::FindSpanStyle(3)->rgb;
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(Coloured(FormatAt(doc, 1, 2 * i), blue)) << "span " << i;
    EXPECT_TRUE(Plain(FormatAt(doc, 1, 600)));
    EXPECT_TRUE(doc.findBlockByNumber(1).text().endsWith(QStringLiteral("OPEN")));
}

TEST(MemoRendererTest, EveryByteIsOneCharacterOfTheFont) {
    std::string bytes;
    // Starts at 1 because the zero byte is the span mark and not a character, which leaves 255
    // bytes to show.
    for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
    for (bool lower : {false, true}) {
        QTextDocument doc;
        MemoRenderer(PreviewStyle{lower, true, true}).Render(doc, {bytes}, QTextBlockFormat());
        const QString text = doc.firstBlock().text();
        // QString counts UTF-16 units, so 255 also means that no byte became a surrogate pair;
        // columns in the listing and in the document then agree.
        ASSERT_EQ(text.size(), 255);
        for (int b = 1; b < 256; ++b)
            ASSERT_EQ(text.at(b - 1).unicode(), listavo::PETSCIItoCodePoint(static_cast<std::uint8_t>(b), lower))
                << "byte " << b << " lower " << lower;
    }
}

class PreviewTest : public AppTest {
protected:
    std::unique_ptr<TForm1> Loaded(const testprg::Bytes& prg = SmallProgram()) {
        auto form = StartedForm();
        dialogAnswers.push_back(WriteFile(QStringLiteral("small.prg"), prg));
        form->OpenPrgfile();
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(form->ProgramLoaded());
        return form;
    }
    // Marks the document with text that is not in the listing. Laying rows out anew leaves it
    // there, while filling in the text again removes it. It has to be planted before each step
    // that is checked: once it is gone, Rebuilt stays true.
    static void PlantSentinel(TForm1& form) {
        QTextCursor c(form.Memo1->document());
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral("#sentinel"));
    }
    static bool Rebuilt(const TForm1& form) { return !form.Memo1->toPlainText().contains(QStringLiteral("#sentinel")); }
    // The caret is at the very start with nothing selected; filling the document must not leave it
    // at the end or leave text marked.
    static bool Collapsed(const TForm1& form) {
        return form.Memo1->textCursor().position() == 0 && !form.Memo1->textCursor().hasSelection();
    }
};

TEST_F(PreviewTest, ShowsExactlyTheListingLines) {
    auto form = Loaded();
    EXPECT_EQ(PreviewLines(*form), QStringList({QStringLiteral("10 PRINT \"A\":GOTO 10"), QStringLiteral("20 REM HI")}));
    EXPECT_EQ(form->Memo1->document()->blockCount(), 2);
    EXPECT_EQ(form->Memo1->font().pointSize(), 12);
    EXPECT_EQ(form->Memo1->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(form->Memo1->wordWrapMode(), QTextOption::WrapAnywhere);
    // Scale 2 times 3 cells, two digits and the blank, times 6 points a cell: 36 points.
    EXPECT_DOUBLE_EQ(form->HangingIndentPoints(), 2 * 3 * 6.0);
    EXPECT_DOUBLE_EQ(form->RowPitch(), 16.0);
    EXPECT_TRUE(Collapsed(*form));
    // The target is the first span after the keyword GOTO at column 14.
    const QTextCharFormat target = FormatAt(*form->Memo1->document(), 0, 19);
    // In "10 PRINT "A":GOTO 10" the target takes columns 18 and 19, counted from 0, so this is its
    // last digit.
    EXPECT_TRUE(target.fontUnderline());
}

TEST_F(PreviewTest, EachOptionBoxRedrawsOrRebuildsWithItsEffect) {
    auto form = Loaded();
    const QString before = form->Memo1->toPlainText();
    // A copy, so that it still holds the old lines when the format option has replaced the
    // window's listing.
    const auto listingBefore = form->CurrentListing();
    // Each rebuild hands the preview a new document.
    const auto doc = [&]() -> const QTextDocument& { return *form->Memo1->document(); };

    PlantSentinel(*form);
    form->BoxOf(&listavo::Options::lowerCase)->setChecked(true);
    EXPECT_TRUE(Rebuilt(*form));
    EXPECT_NE(form->Memo1->toPlainText(), before);
    form->BoxOf(&listavo::Options::lowerCase)->setChecked(false);

    // Rows laid out anew keep the lines they break: no rebuild.
    PlantSentinel(*form);
    form->BoxOf(&listavo::Options::lineBreak)->setChecked(false);
    EXPECT_FALSE(Rebuilt(*form));
    EXPECT_EQ(form->Memo1->lineWrapMode(), QTextEdit::NoWrap);

    PlantSentinel(*form);
    // From here on the boxes stay as they are left, and each step builds on those before: with
    // syntax off, the underline and colour of the target come from links alone.
    form->BoxOf(&listavo::Options::syntaxHighlighting)->setChecked(false);
    EXPECT_TRUE(Rebuilt(*form));
    EXPECT_FALSE(FormatAt(doc(), 0, 3).hasProperty(QTextFormat::ForegroundBrush));  // PRINT
    EXPECT_TRUE(FormatAt(doc(), 0, 19).fontUnderline());                           // target still a link

    PlantSentinel(*form);
    form->BoxOf(&listavo::Options::links)->setChecked(false);
    EXPECT_TRUE(Rebuilt(*form));
    EXPECT_FALSE(FormatAt(doc(), 0, 19).fontUnderline());

    PlantSentinel(*form);
    form->BoxOf(&listavo::Options::dblSize)->setChecked(false);
    EXPECT_FALSE(Rebuilt(*form));
    EXPECT_EQ(form->Scale(), 1);
    EXPECT_EQ(form->Memo1->font().pointSize(), 6);
    EXPECT_DOUBLE_EQ(form->HangingIndentPoints(), 1 * 3 * 6.0);

    PlantSentinel(*form);
    form->BoxOf(&listavo::Options::lineSpacing)->setChecked(true);
    EXPECT_FALSE(Rebuilt(*form));  // spacing alone, no rebuild
    // Spacing adds an eighth to the row: 8 pixels become 9 at scale 1, as 16 become 18 at scale 2.
    EXPECT_DOUBLE_EQ(form->RowPitch(), 9.0);
    EXPECT_TRUE(Collapsed(*form));
    form->BoxOf(&listavo::Options::lineSpacing)->setChecked(false);
    EXPECT_DOUBLE_EQ(form->RowPitch(), 8.0);

    form->BoxOf(&listavo::Options::format)->setChecked(false);
    // The format option changes the listing itself, not just its look: the blanks around "A" and
    // before the target go away.
    EXPECT_NE(form->CurrentListing(), listingBefore);
    EXPECT_EQ(PreviewLines(*form).first(), QStringLiteral("10 PRINT\"A\":GOTO10"));

    // Line numbers of one width list the same either way: only the indent changes.
    PlantSentinel(*form);
    // Both line numbers have two digits, so no padding changes in the text. Only the indent goes,
    // from 18 points to 0.
    form->BoxOf(&listavo::Options::indented)->setChecked(false);
    EXPECT_FALSE(Rebuilt(*form));
    EXPECT_DOUBLE_EQ(form->HangingIndentPoints(), 0.0);
}

TEST_F(PreviewTest, WithoutAProgramOnlyFontSizeAndSpacingChange) {
    // A start file that does not exist leaves the window without a program, and so without lines
    // to render.
    auto form = MakeForm({Path(QStringLiteral("missing.prg"))});
    form->FormActivate();
    ASSERT_FALSE(form->ProgramLoaded());
    for (QCheckBox* box : {form->BoxOf(&listavo::Options::links), form->BoxOf(&listavo::Options::lowerCase), form->BoxOf(&listavo::Options::lineBreak), form->BoxOf(&listavo::Options::syntaxHighlighting),
                           form->BoxOf(&listavo::Options::format), form->BoxOf(&listavo::Options::indented)}) {
        box->toggle();
        EXPECT_TRUE(form->Memo1->toPlainText().isEmpty()) << box->objectName().toStdString();
    }
    form->BoxOf(&listavo::Options::dblSize)->setChecked(false);
    EXPECT_EQ(form->Memo1->font().pointSize(), 6);
    form->BoxOf(&listavo::Options::lineSpacing)->setChecked(true);
    EXPECT_DOUBLE_EQ(form->RowPitch(), 9.0);
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
}

TEST_F(PreviewTest, HangingIndentCoversTheWidestLineNumberAndItsBlank) {
    auto form = Loaded(testprg::Program({{1, testprg::Hex("99")}, {1000, testprg::Hex("99")}}));
    EXPECT_EQ(form->NumberWidth(), 4);
    EXPECT_DOUBLE_EQ(form->HangingIndentPoints(), 60.0);  // 2 x 5 cells x 6 pt
    const QTextBlockFormat f = form->Memo1->document()->lastBlock().blockFormat();
    // The first row starts at 60 - 60 = 0 and the rows after it at 60, right under the text behind
    // the number.
    EXPECT_DOUBLE_EQ(f.textIndent(), -f.leftMargin());  // continuation lines only
}

TEST_F(PreviewTest, GraphicCharactersAreDrawnInOurFont) {
    if (listavo::app::RegisterPreviewFont().isEmpty()) GTEST_SKIP() << "this build carries no font";
    testprg::Bytes text = {0x99, 0x22};  // PRINT "<20 checkerboards>"
    text.insert(text.end(), 20, 0xA6);
    text.push_back(0x22);
    auto form = Loaded(testprg::Program({{10, text}}));
    form->resize(1008, 700);
    const QImage shot = form->Memo1->viewport()->grab().toImage();
    int maroon = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Counts pixels of the string colour, dark red with little green or blue, so black
            // text and the background do not add to it.
            maroon += c.red() > 96 && c.green() < 64 && c.blue() < 64;
        }
    // Half of each 16 x 16 cell is set; the two quotes alone come nowhere near.
    EXPECT_GT(maroon, 20 * 16 * 16 / 3);
}

// Records, at every paint of the preview, whether it had rows to show.
class PaintWatch : public QObject {
public:
    // The viewport is watched, not the editor, because a scroll area's contents are painted there.
    // The form must outlive this object, which keeps a reference to it.
    explicit PaintWatch(TForm1& form) : form_(form) { form.Memo1->viewport()->installEventFilter(this); }
    int paints = 0;
    int emptyPaints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            // The document is looked up at each paint, since a rebuild may have put a new one in
            // the editor.
            emptyPaints += form_.Memo1->document()->isEmpty();
        }
        // False passes the event on; true would swallow it, and the preview would not be painted
        // at all.
        return false;
    }

private:
    TForm1& form_;
};

TEST_F(PreviewTest, AnOptionChangeKeepsTheOldRowsOnScreenUntilTheNewOnesAreReady) {
    std::vector<testprg::Line> lines;
    // Each line reads PRINT"LINE":GOTO1, so there are strings, keywords and links for every option
    // to act on.
    for (int i = 1; i <= 400; ++i) lines.push_back({std::uint16_t(i), testprg::Hex("99 22 4C 49 4E 45 22 3A 89 31")});
    auto form = Loaded(testprg::Program(lines));
    form->show();
    QApplication::processEvents();
    PaintWatch watch(*form);
    for (QCheckBox* box : {form->BoxOf(&listavo::Options::lowerCase), form->BoxOf(&listavo::Options::lineBreak), form->BoxOf(&listavo::Options::syntaxHighlighting), form->BoxOf(&listavo::Options::links),
                           form->BoxOf(&listavo::Options::dblSize), form->BoxOf(&listavo::Options::format), form->BoxOf(&listavo::Options::indented), form->BoxOf(&listavo::Options::lineSpacing)}) {
        box->toggle();
        QApplication::processEvents();
        EXPECT_EQ(watch.emptyPaints, 0) << box->objectName().toStdString();
    }
    // Without this the test would pass if nothing had been painted, as zero empty paints would
    // then prove nothing.
    EXPECT_GT(watch.paints, 0);
    EXPECT_EQ(form->Memo1->document()->blockCount(), 400);
}

TEST_F(PreviewTest, WithCrossReferenceLinesAndTargetsShowThePagesTitlesOnHover) {
    // 10 GOTO 30 / 20 GOTO 10 / 30 GOTO 99, which names no line.
    auto form = Loaded(testprg::Program({{10, testprg::Hex("89 33 30")}, {20, testprg::Hex("89 31 30")},
                                         {30, testprg::Hex("89 39 39")}}));
    form->resize(1008, 700);
    form->show();
    QApplication::processEvents();
    const auto tipAt = [&](int block, int column) {
        QTextCursor c(form->Memo1->document()->findBlockByNumber(block));
        c.setPosition(c.block().position() + column);
        const QRect r = form->Memo1->cursorRect(c);
        // The cursor rectangle lies at the left edge of the character, so 4 pixels to the right is
        // inside its 16-pixel cell, at half the row's height.
        return form->Memo1->ToolTipAt(QPoint(r.left() + 4, r.center().y()));
    };
    EXPECT_EQ(tipAt(0, 0), QString());
    form->BoxOf(&listavo::Options::xref)->setChecked(true);
    QApplication::processEvents();
    EXPECT_EQ(tipAt(0, 0), QStringLiteral("used by 20"));
    EXPECT_EQ(tipAt(2, 8), QStringLiteral("line 99 does not exist"));
    const QTextCharFormat missing = FormatAt(*form->Memo1->document(), 2, 8);
    EXPECT_TRUE(missing.fontStrikeOut());
    EXPECT_FALSE(missing.fontUnderline());
    EXPECT_EQ(missing.foreground().color(), QColor(0xFF, 0, 0));  // the page's Red
    EXPECT_TRUE(FormatAt(*form->Memo1->document(), 1, 8).fontUnderline());  // 10 is there: still a link
    EXPECT_EQ(tipAt(0, 3), QString());  // GOTO
}

TEST_F(PreviewTest, WorkArrivingWhileThePreviewFillsWaitsOrIsDropped) {
    auto form = Loaded();
    const std::size_t dialogs = dialogsRun.size();
    const QString other = WriteFile(QStringLiteral("other.prg"), testprg::Program({{5, testprg::Hex("99")}}));
    // Runs while MemoLst lets pending events through.
    QTimer::singleShot(0, form.get(), [&] {
        form->BoxOf(&listavo::Options::format)->setChecked(false);
        form->OpenPrgfile();
        form->CreateHTML();
        form->LoadDroppedFile(other);
    });
    // A whole fill, as after a load (the same listing again is brought up
    // to date in place, without letting events through).
    form->Memo1->clear();
    form->MemoLst();
    // OpenPrgfile and CreateHTML would each have run a dialog; an unchanged count shows both were
    // dropped. The dropped file left no trace either, as the name below is still small.
    EXPECT_EQ(dialogsRun.size(), dialogs);  // no command started inside
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(form->ProgramName(), QStringLiteral("small"));
    // The format change was applied once the preview was done, and the
    // preview shows exactly the rebuilt listing.
    EXPECT_EQ(PreviewLines(*form),
              QStringList({QStringLiteral("10 PRINT\"A\":GOTO10"), QStringLiteral("20 REM HI")}));
    EXPECT_EQ(form->Memo1->document()->blockCount(), 2);
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

// Rows of the preview, measured on what is painted: lines of checkerboards
// (every pixel row of their cells is set; syntax colours off) and
// line-number links.
TEST_F(PreviewTest, RowsAreExactlyAsTallAsThePagesAndUnderlinesStayInTheirRow) {
    if (listavo::app::RegisterPreviewFont().isEmpty()) GTEST_SKIP() << "this build carries no font";
    testprg::Bytes line = {0x99, 0x22};  // PRINT "<checkerboards>":GOTO 10
    line.insert(line.end(), 8, 0xA6);
    for (std::uint8_t b : testprg::Hex("22 3A 89 31 30")) line.push_back(b);
    testprg::Bytes wrapping = {0x99, 0x22};
    // "40 PRINT"" and 600 checkerboards make 610 characters. Even 8-pixel cells fit at most 175 to
    // a row in 1400 pixels, so at least four rows are there to measure.
    wrapping.insert(wrapping.end(), 600, 0xA6);
    auto form = Loaded(testprg::Program({{10, line}, {20, line}, {30, line}, {40, wrapping}}));
    form->BoxOf(&listavo::Options::syntaxHighlighting)->setChecked(false);  // green is then the links alone
    form->show();
    form->resize(1400, 700);
    struct Case {
        bool dbl, spacing;
        int pitch;  // the page's line-height at this scale
    } cases[] = {{false, false, 8}, {false, true, 9}, {true, false, 16}, {true, true, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "double " << c.dbl << " spacing " << c.spacing);
        form->BoxOf(&listavo::Options::dblSize)->setChecked(c.dbl);
        form->BoxOf(&listavo::Options::lineSpacing)->setChecked(c.spacing);
        EXPECT_DOUBLE_EQ(form->RowPitch(), c.pitch);
        const int cell = c.dbl ? 16 : 8;
        const QImage shot = form->Memo1->viewport()->grab().toImage();
        // One flag for each pixel row of the image, set as soon as a single pixel in it has the
        // colour.
        std::vector<bool> black(shot.height()), green(shot.height());
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor p = shot.pixelColor(x, y);
                black[y] = black[y] || (p.red() < 64 && p.green() < 64 && p.blue() < 64);
                green[y] = green[y] || (p.green() > 96 && p.red() < 64 && p.blue() < 64);
            }
        const int top = int(std::find(black.begin(), black.end(), true) - black.begin());
        const int rows = 3 + 4;  // the three short lines and the wrapped one's first four

        // Keeps the indexing below inside the image. It also fails if nothing black was found, as
        // top is then the image's height.
        ASSERT_LT(top + rows * c.pitch, shot.height());
        for (int r = 0; r < rows; ++r) {
            const int rowTop = top + r * c.pitch;
            // Black rows must fill exactly the cell and leave the added spacing blank: at a pitch
            // of 18, pixel rows 0 to 15 are black and 16 and 17 are not. A pitch wrong by one
            // pixel would shift every later row and show up here.
            for (int y = rowTop; y < rowTop + c.pitch; ++y)
                ASSERT_EQ(black[y], y < rowTop + cell) << "row " << r << " pixel row " << y;
        }
        // Digits fill seven of the cell's eight rows; the underline the eighth, one pixel thin.
        for (int r = 0; r < 3; ++r) {
            const int rowTop = top + r * c.pitch;
            int greenRows = 0;
            for (int y = rowTop; y < rowTop + c.pitch; ++y) {
                greenRows += green[y];
                if (green[y]) {
                    EXPECT_LT(y, rowTop + cell) << "row " << r;
                }
            }
            // With 16-pixel cells the digits take 14 rows and the underline 1, together 15; with
            // 8-pixel cells it is 7 + 1 = 8. A thicker underline would raise the count.
            EXPECT_EQ(greenRows, 7 * cell / 8 + 1) << "row " << r;
        }
    }
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

// What the preview holds, paragraph by paragraph: the text, the paragraph's
// format and the character formats in runs, neighbours of one format joined
// (a document may keep them apart or together).
struct Paragraph {
    QString text;
    QTextBlockFormat format;
    std::vector<std::pair<int, QTextCharFormat>> runs;  // length, format
    // Compares text, paragraph format and runs, so two paragraphs are equal only if they also look
    // the same.
    bool operator==(const Paragraph&) const = default;
};

// Takes copies of text and formats, so a snapshot stays valid after the document it came from is
// cleared or replaced.
std::vector<Paragraph> Snapshot(const QTextDocument& doc) {
    std::vector<Paragraph> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        Paragraph p{b.text(), b.blockFormat(), {}};
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Qt may split one format over several fragments, depending on how the text was put
            // in. Joining them keeps an updated document comparable with a freshly filled one:
            // lengths 2 and 3 of one format become a run of 5.
            if (!p.runs.empty() && p.runs.back().second == f.charFormat())
                p.runs.back().first += f.length();
            else
                p.runs.emplace_back(f.length(), f.charFormat());
        }
        out.push_back(std::move(p));
    }
    return out;
}

// After any option change, wherever the reader was, the preview brought up
// to date in view first and the rest while idle holds exactly what a whole
// fill under the same options does; the reader's line stays at the top.
TEST_F(PreviewTest, AnOptionChangeBroughtUpToDateInPlaceEqualsAWholeFill) {
    auto form = Loaded(testprg::LargestDenseProgram());
    form->resize(1008, 700);
    form->show();
    QApplication::processEvents();
    const int lines = form->Memo1->document()->blockCount();
    // Makes sure the program is far longer than a view, so that lines outside it are left for the
    // idle part.
    ASSERT_GT(lines, 500);
    for (QCheckBox* box : {form->BoxOf(&listavo::Options::links), form->BoxOf(&listavo::Options::lowerCase), form->BoxOf(&listavo::Options::dblSize), form->BoxOf(&listavo::Options::format),
                           form->BoxOf(&listavo::Options::lineBreak), form->BoxOf(&listavo::Options::indented), form->BoxOf(&listavo::Options::syntaxHighlighting), form->BoxOf(&listavo::Options::lineSpacing),
                           form->BoxOf(&listavo::Options::xref)}) {
        // Each box is toggled three times, once for each place, and so ends opposite to where it
        // began; the boxes after it run under the changed options.
        for (const int top : {0, lines / 2, lines - 30}) {
            SCOPED_TRACE(box->objectName().toStdString() + " at " + std::to_string(top));
            form->Memo1->ShowAtTop({top, 0});
            // Read back and not assumed to be top: near the end the view may stop before that line
            // reaches its upper edge.
            const int shownTop = form->Memo1->LineAtTop().paragraph;
            box->toggle();
            // Paints at once, without a turn of the event loop, so no idle work can slip in before
            // the early snapshot.
            form->Memo1->viewport()->repaint();
            // Near the end, larger rows may leave it lower: the text's end stops the view.
            const QScrollBar* bar = form->Memo1->verticalScrollBar();
            if (bar->value() < bar->maximum()) EXPECT_EQ(form->Memo1->LineAtTop().paragraph, shownTop);
            const auto [first, last] = form->Memo1->ParagraphsInView();
            // The lines in view are the new ones before any idle turn.
            const std::vector<Paragraph> early = Snapshot(*form->Memo1->document());
            PreviewLines(*form);  // idle until done
            const std::vector<Paragraph> settled = Snapshot(*form->Memo1->document());
            // Only the paragraphs in view, both ends included, must be right already; the others
            // may still show the old options in the early snapshot.
            for (int i = first; i <= last; ++i) ASSERT_EQ(early[std::size_t(i)], settled[std::size_t(i)]) << i;

            // An empty preview makes MemoLst fill everything from the start, which gives the
            // reference the updated document is held against.
            form->Memo1->clear();
            form->MemoLst();
            const std::vector<Paragraph> whole = Snapshot(*form->Memo1->document());
            ASSERT_EQ(settled.size(), whole.size());
            for (std::size_t i = 0; i < whole.size(); ++i) ASSERT_EQ(settled[i], whole[i]) << "paragraph " << i;
        }
    }
}

}  // namespace
}  // namespace apptest
