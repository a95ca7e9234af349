#include "preview/preview_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <QWheelEvent>

namespace listavo::app {

namespace {

// The last paragraph that starts at or above `y`, by halving: the layout's own
// hit test walks every paragraph from the first.
QTextBlock BlockAt(const QTextDocument& doc, qreal y) {
    const QAbstractTextDocumentLayout* layout = doc.documentLayout();
    int lo = 0, hi = doc.blockCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (layout->blockBoundingRect(doc.findBlockByNumber(mid)).top() <= y)
            lo = mid;
        else
            hi = mid - 1;
    }
    return doc.findBlockByNumber(lo);
}

}  // namespace

PreviewEdit::PreviewEdit(QWidget* parent) : QTextEdit(parent) {}

QColor PreviewEdit::FocusFrameColor() const { return palette().color(QPalette::Active, QPalette::Highlight); }

PreviewEdit::TopLine PreviewEdit::LineAtTop() const {
    const QTextDocument* doc = document();
    const qreal y = verticalScrollBar()->value();
    if (y <= 0) return {};  // at the very top; no need to look the text up
    const QAbstractTextDocumentLayout* layout = doc->documentLayout();
    const QTextBlock block = BlockAt(*doc, y);
    if (!block.isValid()) return {};
    TopLine top{block.blockNumber(), 0};
    const qreal blockTop = layout->blockBoundingRect(block).top();
    const QTextLayout* lines = block.layout();
    for (int i = 0; lines && i < lines->lineCount(); ++i) {
        const QTextLine line = lines->lineAt(i);
        if (blockTop + line.y() + line.height() > y) {
            top.column = line.textStart();
            break;
        }
    }
    return top;
}

void PreviewEdit::ShowAtTop(TopLine top) {
    if (top.paragraph == 0 && top.column == 0) {
        verticalScrollBar()->setValue(0);
        return;
    }
    const QTextDocument* doc = document();
    QTextBlock block = doc->findBlockByNumber(top.paragraph);
    if (!block.isValid()) block = doc->lastBlock();
    // Lays the text out down to the block, so that its place is known.
    qreal y = doc->documentLayout()->blockBoundingRect(block).top();
    if (const QTextLayout* layout = block.layout(); layout && top.column > 0) {
        const QTextLine line = layout->lineForTextPosition(std::min(top.column, block.length() - 1));
        if (line.isValid()) y += line.y();
    }
    verticalScrollBar()->setValue(qRound(y));
}

void PreviewEdit::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    QPainter p(viewport());
    PaintUnderlines(p, event->rect());
}

void PreviewEdit::PaintUnderlines(QPainter& painter, const QRect& area) const {
    const QTextDocument* doc = document();
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QRectF shown = QRectF(area).translated(-offset);
    for (QTextBlock block = BlockAt(*doc, shown.top()); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout) break;
        const QRectF box = layout->boundingRect().translated(layout->position());
        if (box.top() > shown.bottom()) break;
        for (const QTextLayout::FormatRange& r : block.textFormats()) {
            if (!r.format.fontUnderline()) continue;
            const int end = r.start + r.length;
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int from = std::max(r.start, line.textStart());
                const int to = std::min(end, line.textStart() + line.textLength());
                if (from >= to) continue;
                const qreal x1 = line.cursorToX(from), x2 = line.cursorToX(to);
                const qreal baseline = layout->position().y() + line.y() + line.ascent();
                const QRectF bar(QPointF(std::min(x1, x2) + layout->position().x(), std::round(baseline)),
                                 QSizeF(std::abs(x2 - x1), 1.0));
                painter.fillRect(bar.translated(offset), r.format.foreground().style() == Qt::NoBrush
                                                            ? palette().text()
                                                            : r.format.foreground());
            }
        }
    }
}

void PreviewEdit::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QTextEdit::wheelEvent(event);
        return;
    }
    // Ctrl + wheel would zoom: scroll instead, as without Ctrl.
    QWheelEvent plain(event->position(), event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                      event->buttons(), event->modifiers() & ~Qt::ControlModifier, event->phase(),
                      event->inverted(), event->source());
    QTextEdit::wheelEvent(&plain);
    event->setAccepted(plain.isAccepted());
}

void PreviewEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::ZoomIn) || event->matches(QKeySequence::ZoomOut)) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

bool PreviewEdit::event(QEvent* event) {
    const bool handled = QTextEdit::event(event);
    // The frame is the scroll area's own, around the viewport: draw over it.
    if (event->type() == QEvent::Paint && hasFocus() && frameWidth() > 0) {
        QPainter p(this);
        QPen pen(FocusFrameColor());
        pen.setWidth(frameWidth());
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        const qreal half = frameWidth() / 2.0;
        p.drawRect(QRectF(frameRect()).adjusted(half, half, -half, -half));
    }
    return handled;
}

void PreviewEdit::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    update();
}

void PreviewEdit::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    update();
}

}  // namespace listavo::app
