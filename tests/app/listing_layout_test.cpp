// The preview's own layout against Qt's: the same text under the same font,
// formats and width must give the same rows in the same places.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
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
#include "preview/preview_edit.h"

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

// Puts a document under a geometry as the window does: font, breaks, the
// paragraphs' indent and pitch, and the width the editor gives.
void Apply(QTextDocument& doc, const Geometry& g, QTextOption::WrapMode breaks = QTextOption::WrapAnywhere) {
    QFont font = listavo::app::PreviewFont();
    font.setPointSize(6 * g.scale);
    doc.setDefaultFont(font);
    QTextOption option;
    option.setWrapMode(g.wrap ? breaks : QTextOption::NoWrap);
    doc.setDefaultTextOption(option);
    QTextBlockFormat f;
    const qreal indent = g.indented ? 5 * 8.0 * g.scale : 0;
    f.setLeftMargin(indent);
    f.setTextIndent(-indent);
    f.setLineHeight(g.spacing ? 112.5 : 100.0, QTextBlockFormat::ProportionalHeight);
    QTextCursor all(&doc);
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(f);
    doc.setPageSize(QSizeF(g.pageWidth, -1));
}

// A document as the window fills it, laid out by ours or by Qt's.
std::unique_ptr<QTextDocument> Document(const Listing& listing, const Geometry& g, bool ours) {
    auto doc = std::make_unique<QTextDocument>();
    if (ours) ListingLayout::Install(*doc);
    listavo::app::MemoRenderer({false, true, true}).Render(*doc, listing, QTextBlockFormat());
    Apply(*doc, g);
    return doc;
}

std::string Describe(const Geometry& g) {
    return (testing::Message() << "scale " << g.scale << " wrap " << g.wrap << " indented " << g.indented
                               << " spacing " << g.spacing << " width " << g.pageWidth)
        .GetString();
}

void ExpectSameRows(QTextDocument& stock, QTextDocument& ours) {
    QAbstractTextDocumentLayout* qt = stock.documentLayout();
    QAbstractTextDocumentLayout* own = ours.documentLayout();
    ASSERT_NE(qobject_cast<ListingLayout*>(own), nullptr);
    ASSERT_EQ(stock.blockCount(), ours.blockCount());
    const auto sameHit = [&](QPointF p) {
        for (Qt::HitTestAccuracy a : {Qt::FuzzyHit, Qt::ExactHit})
            if (qt->hitTest(p, a) != own->hitTest(p, a))
                return testing::AssertionFailure() << "at " << p.x() << "," << p.y() << " accuracy " << a << ": Qt "
                                                   << qt->hitTest(p, a) << ", ours " << own->hitTest(p, a);
        return testing::AssertionSuccess();
    };
    const qreal height = qt->documentSize().height();
    for (qreal x : {-5.0, 1.0, 37.0, 5000.0})
        for (qreal y : {-10.0, 1.0, height - 1, height + 10}) ASSERT_TRUE(sameHit({x, y}));  // round the text
    for (QTextBlock a = stock.begin(), b = ours.begin(); a.isValid(); a = a.next(), b = b.next()) {
        SCOPED_TRACE(testing::Message() << "paragraph " << a.blockNumber());
        ASSERT_EQ(qt->blockBoundingRect(a).top(), own->blockBoundingRect(b).top());
        const QTextLayout* la = a.layout();
        const QTextLayout* lb = b.layout();
        ASSERT_EQ(la->lineCount(), lb->lineCount());
        for (int i = 0; i < la->lineCount(); ++i) {
            const QTextLine x = la->lineAt(i), y = lb->lineAt(i);
            ASSERT_EQ(x.textStart(), y.textStart()) << "row " << i;
            ASSERT_EQ(x.textLength(), y.textLength()) << "row " << i;
            const QPointF at = la->position() + x.position();
            ASSERT_EQ(at, lb->position() + y.position()) << "row " << i;
            // Clicks on the row find the same character: in its middle, on
            // the right half of its second character, left of it in the
            // indent, and past its end.
            const qreal mid = at.y() + x.height() / 2;
            const qreal cell = x.textLength() > 0 ? x.naturalTextWidth() / x.textLength() : 8;
            for (qreal dx : {x.naturalTextWidth() / 2, 1.75 * cell, -at.x() + 1, x.naturalTextWidth() + 30})
                ASSERT_TRUE(sameHit({at.x() + dx, mid})) << "row " << i;
        }
    }
    EXPECT_EQ(height, own->documentSize().height());
    if (stock.defaultTextOption().wrapMode() == QTextOption::NoWrap) {
        EXPECT_EQ(qt->documentSize().width(), own->documentSize().width());
    }
}

void ExpectSameRows(const Listing& listing, const Geometry& g) {
    SCOPED_TRACE(Describe(g));
    const auto stock = Document(listing, g, false);
    const auto ours = Document(listing, g, true);
    ExpectSameRows(*stock, *ours);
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

// Rows shaped under one geometry must not survive into the next, and the
// rows break anywhere whatever breaks the editor asks for.
TEST_F(ListingLayoutTest, RowsFollowEveryChangeOfGeometry) {
    if (listavo::app::RegisterPreviewFont().isEmpty()) GTEST_SKIP() << "this build carries no font";
    const Listing fixture = Fixture();
    for (std::size_t i = 0; i + 1 < std::size(kGeometries); ++i) {
        const Geometry& from = kGeometries[i];
        const Geometry& to = kGeometries[i + 1];
        SCOPED_TRACE(Describe(from) + " then " + Describe(to));
        const auto ours = Document(fixture, from, true);
        for (QTextBlock b = ours->begin(); b.isValid(); b = b.next()) ours->documentLayout()->blockBoundingRect(b);
        Apply(*ours, to, QTextOption::WrapAtWordBoundaryOrAnywhere);
        const auto stock = Document(fixture, to, false);
        ExpectSameRows(*stock, *ours);
    }
}

// A 6-pixel font with line spacing (as on a 72-dpi screen) gives rows a pitch
// of part pixels: the row the view is put at is still the row read back.
TEST_F(ListingLayoutTest, TheTopRowComesBackWhenThePitchIsPartPixels) {
    if (listavo::app::RegisterPreviewFont().isEmpty()) GTEST_SKIP() << "this build carries no font";
    listavo::app::PreviewEdit edit;
    QFont font = listavo::app::PreviewFont();
    font.setPixelSize(6);
    edit.setFont(font);
    edit.setWordWrapMode(QTextOption::WrapAnywhere);
    edit.resize(300, 200);
    edit.show();
    QTextDocument* doc = edit.NewDocument(edit.font());
    QTextBlockFormat f;
    f.setLineHeight(112.5, QTextBlockFormat::ProportionalHeight);
    listavo::app::MemoRenderer({}).Render(*doc, Listing(200, std::string(70, 'A')), f);
    edit.setDocument(doc);
    const auto& layout = *qobject_cast<const ListingLayout*>(doc->documentLayout());
    const qreal pitch = layout.TopOf({1, 0}) - layout.TopOf({0, 0});
    ASSERT_NE(pitch, std::floor(pitch));
    for (int p = 1; p < 100; ++p) {
        const QTextBlock block = doc->findBlockByNumber(p);
        doc->documentLayout()->blockBoundingRect(block);
        ASSERT_GT(block.layout()->lineCount(), 1);
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const int column = block.layout()->lineAt(i).textStart();
            edit.ShowAtTop({p, column});
            const auto top = edit.LineAtTop();
            ASSERT_EQ(std::pair(top.paragraph, top.column), std::pair(p, column));
        }
    }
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
    for (QCheckBox* box : {form->BoxOf(&listavo::Options::lowerCase), form->BoxOf(&listavo::Options::dblSize), form->BoxOf(&listavo::Options::lineSpacing), form->BoxOf(&listavo::Options::lineBreak)}) {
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
