#include "preview/listing_layout.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "preview_rows.h"

namespace listavo::app {

namespace {

qint64 ToFixed(qreal pixels) { return std::llround(pixels * 64.0); }

// The paragraph's row `k`, or its last when a text of other hands has fewer.
QTextLine RowOf(const QTextLayout& layout, int k) {
    return layout.lineAt(std::clamp(k, 0, std::max(0, layout.lineCount() - 1)));
}

std::u16string_view View(QStringView text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

}  // namespace

ListingLayout& ListingLayout::Install(QTextDocument& document) {
    auto* layout = new ListingLayout(&document);
    document.setDocumentLayout(layout);
    return *layout;
}

ListingLayout::ListingLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {
    // Rows without breaks need no page width: the editor then leaves the text
    // alone when its window is resized.
    setProperty("contentHasAlignment", false);
    Measure();
}

ListingLayout::Metrics ListingLayout::CurrentMetrics() const {
    const QTextDocument* doc = document();
    Metrics m;
    m.font = doc->defaultFont();
    m.margin = doc->documentMargin();
    const QTextBlockFormat f = doc->firstBlock().blockFormat();
    m.restX = f.leftMargin();
    m.firstX = f.leftMargin() + f.textIndent();
    // Qt's layout knows its row pitch best: two one-character paragraphs
    // under the same font and format tell it. Asked again only when either
    // changes: a face bringing paragraphs up to date edits often.
    if (!probe_ || !(probe_->font == m.font) || probe_->format != f) {
        QTextDocument probe;
        probe.setDefaultFont(m.font);
        probe.setDocumentMargin(0);
        QTextCursor c(&probe);
        c.setBlockFormat(f);
        c.insertText(QStringLiteral("A"));
        c.insertBlock(f);
        c.insertText(QStringLiteral("A"));
        const QAbstractTextDocumentLayout* stock = probe.documentLayout();
        const qreal pitch =
            stock->blockBoundingRect(probe.lastBlock()).top() - stock->blockBoundingRect(probe.firstBlock()).top();
        probe_ = Probe{m.font, f, std::max<qreal>(pitch, 1)};  // rows are found by dividing by it
    }
    m.pitch = probe_->pitch;
    const qreal page = doc->pageSize().width();
    const bool wraps = doc->defaultTextOption().wrapMode() != QTextOption::NoWrap;
    if (wraps && page > 0) {
        const qreal room = page - 2 * m.margin - f.rightMargin();
        m.firstWidth = std::max<qint64>(1, ToFixed(room - m.firstX));
        m.restWidth = std::max<qint64>(1, ToFixed(room - m.restX));
    }
    return m;
}

qint64 ListingLayout::Advance(char16_t c) const {
    // Looked up for every character of the text on every change of width: a
    // table, not a hash.
    if (advances_.empty()) advances_.assign(0x10000, -1);
    qint32& a = advances_[c];
    if (a < 0) a = qint32(ToFixed(QFontMetricsF(metrics_.font).horizontalAdvance(QChar(c))));
    return a;
}

void ListingLayout::Measure() {
    const Metrics m = CurrentMetrics();
    if (!(m == metrics_)) {
        if (!(m.font == metrics_.font)) advances_.clear();
        metrics_ = m;
        // Rows shaped under the old metrics would sit in the wrong places.
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) b.clearLayout();
    }
    const auto advance = [this](char16_t c) { return Advance(c); };
    ++measures_;
    if (source_) {
        source_->CountRows(rows_, metrics_.firstWidth, metrics_.restWidth, ToFixed(metrics_.firstX),
                           ToFixed(metrics_.restX), advance);
    } else {
        // One copy of the whole text, paragraphs apart by one separator:
        // cheaper than a copy of each paragraph.
        const QString all = document()->toRawText();
        rows_.Build(View(all), char16_t(QChar::ParagraphSeparator), metrics_.firstWidth, metrics_.restWidth,
                    ToFixed(metrics_.firstX), ToFixed(metrics_.restX), advance);
    }
    widest_ = rows_.Widest() / 64.0;
}

void ListingLayout::SetRowSource(window::PreviewLines* lines, std::function<void(int)> ensure) {
    source_ = lines;
    ensure_ = source_ ? std::move(ensure) : nullptr;
    RowsChanged();
}

void ListingLayout::RowsChanged() {
    Measure();
    emit documentSizeChanged(documentSize());
    emit update();
}

void ListingLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
    (void)charsRemoved;
    const QTextDocument* doc = document();
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() <= from + charsAdded; b = b.next())
        b.clearLayout();
    // A document emptied or filled by other hands has left the source.
    if (source_ && doc->blockCount() != source_->Count()) {
        source_ = nullptr;
        ensure_ = nullptr;
    }
    // With a row source, paragraphs brought up to date keep the rows counted
    // for them; only new metrics (a font, a width, a pitch) move rows.
    if (source_ && CurrentMetrics() == metrics_) {
        emit update();
        return;
    }
    Measure();
    emit documentSizeChanged(documentSize());
    emit update();
}

QSizeF ListingLayout::documentSize() const {
    const qreal page = document()->pageSize().width();
    const qreal width = metrics_.firstWidth > 0 ? page : std::max(page, widest_ + 2 * metrics_.margin);
    return {width, RowCount() * metrics_.pitch + 2 * metrics_.margin};
}

QRectF ListingLayout::frameBoundingRect(QTextFrame* frame) const {
    if (frame != document()->rootFrame()) return {};
    return {QPointF(), documentSize()};
}

QTextLayout& ListingLayout::Shaped(const QTextBlock& block) const {
    const int paragraph = std::min(block.blockNumber(), rows_.ParagraphCount() - 1);
    if (ensure_ && source_ && paragraph < source_->Count() && !source_->Made(paragraph)) ensure_(paragraph);
    QTextLayout& layout = *block.layout();
    if (layout.lineCount() == 0) {
        // The rows were counted breaking anywhere; a word wrap would end them sooner.
        QTextOption option = document()->defaultTextOption();
        option.setWrapMode(metrics_.firstWidth > 0 ? QTextOption::WrapAnywhere : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        int r = 0;
        const QString text = block.text();
        window::ForEachRow(View(text), metrics_.firstWidth, metrics_.restWidth, [this](char16_t c) { return Advance(c); },
                   [&](int start, int length, qint64) {
                       QTextLine line = layout.createLine();
                       if (!line.isValid()) return;
                       // A count of characters places a break exactly, except after
                       // nothing but blanks, which it does not count: those end their
                       // row by overrunning it. The last row, given its room as Qt's
                       // layout gives it, keeps its blanks as that layout does (a click
                       // past its end lands after them).
                       const bool blanks = std::all_of(text.begin() + start, text.begin() + start + length,
                                                       [](QChar c) { return c.isSpace(); });
                       const bool last = start + length == text.size();
                       if ((last || (blanks && length > 0)) && metrics_.firstWidth > 0)
                           line.setLineWidth((r == 0 ? metrics_.firstWidth : metrics_.restWidth) / 64.0);
                       else
                           line.setNumColumns(length);
                       line.setPosition(QPointF(r == 0 ? metrics_.firstX : metrics_.restX, r * metrics_.pitch));
                       ++r;
                   });
        layout.endLayout();
    }
    layout.setPosition(QPointF(metrics_.margin, metrics_.margin + rows_.FirstRowOf(paragraph) * metrics_.pitch));
    return layout;
}

QRectF ListingLayout::blockBoundingRect(const QTextBlock& block) const {
    if (!block.isValid() || block.document() != document() || rows_.ParagraphCount() < 1) return {};
    const QTextLayout& layout = Shaped(block);
    const qreal width = documentSize().width() - 2 * metrics_.margin;
    return {layout.position(), QSizeF(width, layout.lineCount() * metrics_.pitch)};
}

ListingLayout::Row ListingLayout::RowAt(qreal y) const {
    if (RowCount() == 0) return {};
    const int row = rows_.RowAtHeight(y - metrics_.margin, metrics_.pitch);
    const int paragraph = rows_.ParagraphOfRow(row);
    const QTextLayout& layout = Shaped(document()->findBlockByNumber(paragraph));
    const QTextLine line = RowOf(layout, row - rows_.FirstRowOf(paragraph));
    return {paragraph, line.isValid() ? line.textStart() : 0};
}

qreal ListingLayout::TopOf(Row row) const {
    if (RowCount() == 0) return 0;
    QTextBlock block = document()->findBlockByNumber(std::max(0, row.paragraph));
    if (!block.isValid()) block = document()->lastBlock();
    const QTextLayout& layout = Shaped(block);
    const QTextLine line = layout.lineForTextPosition(std::clamp(row.column, 0, block.length() - 1));
    return layout.position().y() + (line.isValid() ? line.y() : 0);
}

std::pair<int, int> ListingLayout::ParagraphsIn(qreal top, qreal bottom) const {
    if (RowCount() == 0) return {0, -1};
    return {rows_.ParagraphOfRow(rows_.RowAtHeight(top - metrics_.margin, metrics_.pitch)),
            rows_.ParagraphOfRow(rows_.RowAtHeight(bottom - metrics_.margin, metrics_.pitch))};
}

int ListingLayout::LastParagraphIn(int first, qreal height) const {
    if (RowCount() == 0) return -1;
    const int row = rows_.FirstRowOf(std::clamp(first, 0, rows_.ParagraphCount() - 1)) + int(height / metrics_.pitch);
    return rows_.ParagraphOfRow(std::min(row, RowCount() - 1));
}

int ListingLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    if (RowCount() == 0) return -1;
    const qreal y = point.y() - metrics_.margin;
    const bool above = y < 0, below = y >= RowCount() * metrics_.pitch;
    if (accuracy == Qt::ExactHit && (above || below)) return -1;
    // A drag that leaves the text selects to its start or end, whatever the column.
    if (above) return 0;
    if (below) return document()->lastBlock().position() + document()->lastBlock().length() - 1;
    const int row = rows_.RowAtHeight(y, metrics_.pitch);
    const int paragraph = rows_.ParagraphOfRow(row);
    const QTextBlock block = document()->findBlockByNumber(paragraph);
    const QTextLayout& layout = Shaped(block);
    const QTextLine line = RowOf(layout, row - rows_.FirstRowOf(paragraph));
    if (!line.isValid()) return -1;
    const qreal x = point.x() - layout.position().x();
    if (accuracy == Qt::FuzzyHit) return block.position() + line.xToCursor(x);
    if (x < line.x() || x > line.x() + line.naturalTextWidth()) return -1;
    return block.position() + line.xToCursor(x, QTextLine::CursorOnCharacter);
}

void ListingLayout::draw(QPainter* painter, const PaintContext& context) {
    if (RowCount() == 0) return;
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(QPointF(), documentSize());
    const int firstRow = rows_.RowAtHeight(clip.top() - metrics_.margin, metrics_.pitch);
    const int lastRow = rows_.RowAtHeight(clip.bottom() - metrics_.margin, metrics_.pitch);
    const int firstParagraph = rows_.ParagraphOfRow(firstRow), lastParagraph = rows_.ParagraphOfRow(lastRow);
    // Paragraphs brought up to date before any is drawn: one edit, not one a paragraph.
    if (ensure_ && source_)
        for (int p = firstParagraph; p <= lastParagraph && p < source_->Count(); ++p)
            if (!source_->Made(p)) ensure_(p);
    QTextBlock block = document()->findBlockByNumber(firstParagraph);
    for (int p = firstParagraph; p <= lastParagraph && block.isValid(); ++p, block = block.next())
        DrawParagraph(*painter, block, p, firstRow, lastRow, context);
}

const ListingLayout::Glyphs& ListingLayout::GlyphsOf() const {
    if (!glyphs_ || !(glyphs_->font == metrics_.font)) {
        Glyphs g;
        g.font = metrics_.font;
        g.raw = QRawFont::fromFont(metrics_.font);
        // Where Qt's own layout puts the baseline in a row: below its top by
        // the font's ascent, the extra room of the row staying below.
        QTextLayout probe(QStringLiteral("A"), metrics_.font);
        probe.beginLayout();
        const QTextLine line = probe.createLine();
        probe.endLayout();
        g.ascent = line.isValid() ? line.ascent() : QFontMetricsF(metrics_.font).ascent();
        glyphs_ = std::move(g);
    }
    return *glyphs_;
}

void ListingLayout::DrawParagraph(QPainter& painter, const QTextBlock& block, int paragraph, int firstRow, int lastRow,
                                  const PaintContext& context) const {
    // Every character has its advance and every row its place: the glyphs go
    // straight to their cells, a run of one look at a time, without shaping
    // the paragraph (which, for long lines dense with spans, took most of an
    // option change's time).
    const Glyphs& g = GlyphsOf();
    const QString text = block.text();
    const QList<quint32> glyphs = g.raw.isValid() ? g.raw.glyphIndexesForString(text) : QList<quint32>();
    if (glyphs.size() != text.size()) return;
    struct Look {
        int start = 0, end = 0;
        QColor ink;
        bool underline = false, strikeOut = false;
    };
    std::vector<Look> looks;
    const int base = block.position();
    const QColor plain = context.palette.color(QPalette::Text);
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const QTextCharFormat format = f.charFormat();
        const QBrush brush = format.foreground();
        looks.push_back({f.position() - base, f.position() - base + f.length(),
                         brush.style() == Qt::NoBrush ? plain : brush.color(), format.fontUnderline(),
                         format.fontStrikeOut()});
    }
    // The selection, as Qt's layout draws it: its background, its text colour.
    int selFrom = 0, selTo = 0;
    QTextCharFormat selection;
    for (const Selection& s : context.selections) {
        const int from = std::max(s.cursor.selectionStart() - base, 0), to = std::min(s.cursor.selectionEnd() - base, int(text.size()) + 1);
        if (from < to) {
            selFrom = from;
            selTo = to;
            selection = s.format;
        }
    }
    const auto advance = [this](char16_t c) { return Advance(c); };
    const int top = rows_.FirstRowOf(paragraph);
    int k = 0;
    QList<QPointF> positions;
    window::ForEachRow(View(text), metrics_.firstWidth, metrics_.restWidth, advance, [&](int start, int length, qint64) {
        const int row = top + k;
        const bool first = k++ == 0;
        if (row < firstRow || row > lastRow) return;
        const qreal y = metrics_.margin + row * metrics_.pitch;
        const qreal baseline = y + g.ascent;
        std::vector<qreal> xs(std::size_t(length) + 1);
        xs[0] = metrics_.margin + (first ? metrics_.firstX : metrics_.restX);
        qint64 at = 0;
        for (int i = 0; i < length; ++i) {
            at += Advance(text[start + i].unicode());
            xs[std::size_t(i) + 1] = xs[0] + at / 64.0;
        }
        const int end = start + length;
        // A selected line end shows as a cell, as in Qt's layout.
        if (selTo > selFrom && end >= selFrom && end < selTo && end == text.size() && selection.background().style() != Qt::NoBrush)
            painter.fillRect(QRectF(xs.back(), y, Advance(u' ') / 64.0, metrics_.pitch), selection.background());
        std::size_t look = 0;
        for (int i = start; i < end;) {
            while (look + 1 < looks.size() && looks[look].end <= i) ++look;
            const Look* l = looks.empty() ? nullptr : &looks[look];
            const bool selected = i >= selFrom && i < selTo;
            int stop = l ? std::min(end, std::max(i + 1, l->end)) : end;
            stop = std::min(stop, selected ? selTo : (i < selFrom ? selFrom : stop));
            const qreal x1 = xs[std::size_t(i - start)], x2 = xs[std::size_t(stop - start)];
            QColor ink = l ? l->ink : plain;
            if (selected) {
                if (selection.background().style() != Qt::NoBrush)
                    painter.fillRect(QRectF(x1, y, x2 - x1, metrics_.pitch), selection.background());
                if (selection.foreground().style() != Qt::NoBrush) ink = selection.foreground().color();
            }
            positions.resize(stop - i);
            for (int c = i; c < stop; ++c) positions[c - i] = QPointF(xs[std::size_t(c - start)], baseline);
            QGlyphRun run;
            run.setRawFont(g.raw);
            run.setGlyphIndexes(glyphs.mid(i, stop - i));
            run.setPositions(positions);
            run.setStrikeOut(l && l->strikeOut);
            painter.setPen(ink);
            painter.drawGlyphRun(QPointF(), run);
            // Underlines one pixel thin in the text's last pixel row: the
            // font's own, at double size, reaches into the row below.
            if (l && l->underline) painter.fillRect(QRectF(x1, std::round(baseline), x2 - x1, 1.0), ink);
            i = stop;
        }
    });
    if (context.cursorPosition >= base && context.cursorPosition < base + block.length())
        Shaped(block).drawCursor(&painter, QPointF(), context.cursorPosition - base);
}

}  // namespace listavo::app
