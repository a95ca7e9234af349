// The preview's own layout against Qt's: the same text under the same font,
// formats and width must give the same rows in the same places.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTest>
#include <filesystem>
#include <memory>

#include "app_fixture.h"
#include "chain/line_chain.h"
#include "listing/listing.h"
#include "main/preview_font.h"
#include "preview/listing_layout.h"
#include "preview/memo_render.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using listavo::Listing;
using listavo::app::ListingLayout;

struct Geometry {
    int scale;       // 1 or 2: 6 or 12 points
    bool wrap;       // breaks long lines
    bool indented;   // continuation rows under the text, after a 5-cell number
    bool spacing;    // rows one ninth taller
    qreal pageWidth; // what the editor's viewport gives
};

const Geometry kGeometries[] = {
    {2, true, true, false, 700}, {1, true, true, true, 333}, {2, true, false, true, 157},
    {1, false, true, false, 500}, {2, false, false, true, 0},   {1, true, false, false, 41},
    {2, true, true, false, 90},  // no room after the indent: a character a row
};

// A document as the window fills it, laid out by ours or by Qt's.
std::unique_ptr<QTextDocument> Document(const Listing& listing, const Geometry& s, bool ours) {
    auto doc = std::make_unique<QTextDocument>();
    QFont font = listavo::app::PreviewFont();
    font.setPointSize(6 * s.scale);
    doc->setDefaultFont(font);
    QTextOption option;
    option.setWrapMode(s.wrap ? QTextOption::WrapAnywhere : QTextOption::NoWrap);
    doc->setDefaultTextOption(option);
    if (ours) ListingLayout::Install(*doc);
    QTextBlockFormat f;
    const qreal indent = s.indented ? 5 * 8.0 * s.scale : 0;
    f.setLeftMargin(indent);
    f.setTextIndent(-indent);
    f.setLineHeight(s.spacing ? 112.5 : 100.0, QTextBlockFormat::ProportionalHeight);
    listavo::app::MemoRenderer({false, true, true}).Render(*doc, listing, f);
    doc->setPageSize(QSizeF(s.wrap ? s.pageWidth : 0, -1));
    return doc;
}

void ExpectSameRows(const Listing& listing, const Geometry& s) {
    SCOPED_TRACE(testing::Message() << "scale " << s.scale << " wrap " << s.wrap << " indented " << s.indented
                                    << " spacing " << s.spacing << " width " << s.pageWidth);
    const auto stock = Document(listing, s, false);
    const auto ours = Document(listing, s, true);
    QAbstractTextDocumentLayout* qt = stock->documentLayout();
    QAbstractTextDocumentLayout* own = ours->documentLayout();
    ASSERT_NE(qobject_cast<ListingLayout*>(own), nullptr);
    ASSERT_EQ(stock->blockCount(), ours->blockCount());
    for (QTextBlock a = stock->begin(), b = ours->begin(); a.isValid(); a = a.next(), b = b.next()) {
        SCOPED_TRACE(testing::Message() << "paragraph " << a.blockNumber());
        ASSERT_EQ(qt->blockBoundingRect(a).top(), own->blockBoundingRect(b).top());
        const QTextLayout* la = a.layout();
        const QTextLayout* lb = b.layout();
        ASSERT_EQ(la->lineCount(), lb->lineCount());
        for (int i = 0; i < la->lineCount(); ++i) {
            const QTextLine x = la->lineAt(i), y = lb->lineAt(i);
            ASSERT_EQ(x.textStart(), y.textStart()) << "row " << i;
            ASSERT_EQ(x.textLength(), y.textLength()) << "row " << i;
            ASSERT_EQ(la->position() + x.position(), lb->position() + y.position()) << "row " << i;
            // A click in the middle of the row finds the same character.
            const QPointF mid = la->position() + x.position() + QPointF(x.naturalTextWidth() / 2, x.height() / 2);
            ASSERT_EQ(qt->hitTest(mid, Qt::FuzzyHit), own->hitTest(mid, Qt::FuzzyHit)) << "row " << i;
        }
    }
    EXPECT_EQ(qt->documentSize().height(), own->documentSize().height());
    if (!s.wrap) EXPECT_EQ(qt->documentSize().width(), own->documentSize().width());
}

std::string Bytes(std::initializer_list<int> runs, char fill) {
    std::string s;
    for (int n : runs) s += std::string(std::size_t(n), fill);
    return s;
}

// Lines whose breaks are where layouts differ: blanks at and across the edge,
// a line that starts with blanks, one of nothing, every byte, a room too
// narrow for one character, spans across breaks.
Listing Fixture() {
    const std::string num = std::string(1, '\0') + "1" + "  10" + '\0' + " ";
    std::string every;
    for (int b = 1; b < 256; ++b) every += char(b);
    std::string spans;
    for (int i = 0; i < 60; ++i) spans += std::string(1, '\0') + (i % 2 ? "3" : "2") + "GOTO 1" + '\0' + ":";
    Listing l = {num + Bytes({30}, 'A') + "   " + Bytes({60}, 'B'),
                 "      " + Bytes({200}, 'C'),
                 "",
                 num + every,
                 num + spans,
                 num + Bytes({3}, 'D') + Bytes({80}, ' ') + "E",
                 num + "\xA0\xA0\xA0" + Bytes({100}, 'F') + Bytes({3}, ' ')};
    for (int k = 1; k < 48; k += 5) l.push_back(num + Bytes({k}, 'G') + "  " + Bytes({k}, 'H') + " " + Bytes({k}, 'I'));
    return l;
}

Listing ListingOf(const testprg::Bytes& prg) {
    listavo::ProgramImage image;
    listavo::FillFromBuffer(image, prg);
    const listavo::ChainCheck chain = listavo::ChkPrg(image);
    return listavo::ProcessPrg(image, chain.numberWidth, {true, true}).listing;
}

class ListingLayoutTest : public AppTest {};

TEST_F(ListingLayoutTest, PlacesEveryRowWhereQtsOwnLayoutDoes) {
    if (listavo::app::RegisterPreviewFont().isEmpty()) GTEST_SKIP() << "this build carries no font";
    const Listing fixture = Fixture();
    for (const Geometry& s : kGeometries) ExpectSameRows(fixture, s);
    ExpectSameRows(ListingOf(testprg::LongSpanDenseLines()), kGeometries[0]);
}

TEST_F(ListingLayoutTest, RealProgramsAreLaidOutLikeQtDoes) {
    if (listavo::app::RegisterPreviewFont().isEmpty()) GTEST_SKIP() << "this build carries no font";
    const fs::path corpus = LISTAVO_CORPUS_DIR;
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    std::size_t n = 0;
    for (const char* folder : {"plus4", "c64", "synthetic", "other"}) {
        if (!fs::is_directory(corpus / folder)) continue;
        for (const auto& entry : fs::directory_iterator(corpus / folder)) {
            if (entry.path().extension() != ".prg") continue;
            listavo::ProgramImage image;
            if (!listavo::ReadPrg(image, entry.path().string()).ok()) continue;
            const listavo::ChainCheck chain = listavo::ChkPrg(image);
            if (!chain.status.ok()) continue;
            SCOPED_TRACE(entry.path().string());
            // Each program under one of the geometries, in turn.
            ExpectSameRows(listavo::ProcessPrg(image, chain.numberWidth, {true, true}).listing,
                           kGeometries[n++ % std::size(kGeometries)]);
            if (HasFatalFailure()) return;
        }
    }
}

// What makes an option change quick on the largest programs: however far down
// the view stands, only the paragraphs in view (and the one the view keeps at
// the top) are ever shaped.
TEST_F(ListingLayoutTest, AnOptionChangeShapesOnlyTheParagraphsInView) {
    auto form = StartedForm();
    dialogAnswers.push_back(WriteFile(QStringLiteral("many.prg"), testprg::ManyShortLines()));
    form->OpenPrgfile();
    ASSERT_TRUE(form->ProgramLoaded());
    form->resize(1008, 700);
    form->show();
    const auto shaped = [&] {
        int n = 0;
        for (QTextBlock b = form->Memo1->document()->begin(); b.isValid(); b = b.next())
            n += b.layout()->lineCount() > 0;
        return n;
    };
    const int middle = form->Memo1->document()->blockCount() / 2;
    form->Memo1->ShowAtTop({middle, 0});
    for (QCheckBox* box : {form->lowerChkBox, form->dblsizeChkBox, form->linespcChkBox, form->breakChkBox}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->toggle();
        form->Memo1->viewport()->repaint();
        QApplication::processEvents();
        EXPECT_EQ(form->Memo1->LineAtTop().paragraph, middle);
        EXPECT_LT(shaped(), 100);
    }
}

// The pointer finds characters through the layout; the selection is drawn by it.
TEST_F(ListingLayoutTest, TheMouseSelectsTheCharactersUnderItAndTheSelectionShows) {
    auto form = StartedForm();
    dialogAnswers.push_back(WriteFile(QStringLiteral("small.prg"), SmallProgram()));
    form->OpenPrgfile();
    ASSERT_TRUE(form->ProgramLoaded());
    form->show();
    QWidget* view = form->Memo1->viewport();
    // "10 PRINT ...": 16-pixel cells after the 4-pixel margin; P is column 3.
    const auto cell = [](int column) { return QPoint(4 + column * 16 + 3, 4 + 8); };
    QTest::mousePress(view, Qt::LeftButton, {}, cell(3));
    QTest::mouseMove(view, cell(8));
    QTest::mouseRelease(view, Qt::LeftButton, {}, cell(8));
    EXPECT_EQ(form->Memo1->textCursor().selectedText(), QStringLiteral("PRINT"));
    const QImage shot = view->grab().toImage();
    const QColor highlight = form->Memo1->palette().color(QPalette::Highlight);
    int lit = 0;
    for (int x = 0; x < shot.width(); ++x) lit += shot.pixelColor(x, 4 + 15) == highlight;
    EXPECT_EQ(lit, 5 * 16);  // the cells' bottom pixel row, which no glyph of these letters fills
}

}  // namespace
}  // namespace apptest
