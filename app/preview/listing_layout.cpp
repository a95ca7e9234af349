#include "preview/listing_layout.h"

#include <QFontMetricsF>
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

namespace {

// Underlines one pixel thin in the text's last pixel row: the font's own, at
// double size, reaches into the row below.
void DrawUnderlines(QPainter& painter, const QTextBlock& block, const QTextLayout& layout, const QPalette& palette) {
    for (const QTextLayout::FormatRange& r : block.textFormats()) {
        if (!r.format.fontUnderline()) continue;
        const QBrush& brush = r.format.foreground().style() == Qt::NoBrush ? palette.text() : r.format.foreground();
        const int end = r.start + r.length;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const int from = std::max(r.start, line.textStart());
            const int to = std::min(end, line.textStart() + line.textLength());
            if (from >= to) continue;
            const qreal x1 = line.cursorToX(from), x2 = line.cursorToX(to);
            const qreal baseline = layout.position().y() + line.y() + line.ascent();
            painter.fillRect(QRectF(QPointF(std::min(x1, x2) + layout.position().x(), std::round(baseline)),
                                    QSizeF(std::abs(x2 - x1), 1.0)),
                             brush);
        }
    }
}

}  // namespace

void ListingLayout::draw(QPainter* painter, const PaintContext& context) {
    if (RowCount() == 0) return;
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(QPointF(), documentSize());
    const int firstRow = rows_.RowAtHeight(clip.top() - metrics_.margin, metrics_.pitch);
    painter->setPen(context.palette.color(QPalette::Text));
    for (QTextBlock block = document()->findBlockByNumber(rows_.ParagraphOfRow(firstRow)); block.isValid();
         block = block.next()) {
        const QTextLayout& layout = Shaped(block);
        if (layout.position().y() > clip.bottom()) break;
        const int start = block.position(), end = start + block.length();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection& s : context.selections) {
            const int from = std::max(s.cursor.selectionStart(), start);
            const int to = std::min(s.cursor.selectionEnd(), end);
            if (from < to) selections.append({from - start, to - from, s.format});
        }
        layout.draw(painter, QPointF(), selections, clip);
        DrawUnderlines(*painter, block, layout, context.palette);
        if (context.cursorPosition >= start && context.cursorPosition < end)
            layout.drawCursor(painter, QPointF(), context.cursorPosition - start);
    }
}

}  // namespace listavo::app
