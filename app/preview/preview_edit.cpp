#include "preview/preview_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolTip>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QWheelEvent>
#include <QtMath>

namespace listavo::app {

PreviewEdit::PreviewEdit(QWidget* parent) : QTextEdit(parent) { ListingLayout::Install(*document()); }

QTextDocument* PreviewEdit::NewDocument(const QFont& font) {
    auto* doc = new QTextDocument(this);
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(font);
    ListingLayout::Install(*doc);
    return doc;
}

QColor PreviewEdit::FocusFrameColor() const { return palette().color(QPalette::Active, QPalette::Highlight); }

const ListingLayout* PreviewEdit::Layout() const {
    return qobject_cast<const ListingLayout*>(document()->documentLayout());
}

PreviewEdit::TopLine PreviewEdit::LineAtTop() const {
    const qreal y = verticalScrollBar()->value();
    const ListingLayout* layout = Layout();
    if (y <= 0 || !layout) return {};  // at the very top; no need to look the text up
    return layout->RowAt(y);
}

void PreviewEdit::ShowAtTop(TopLine top) {
    const ListingLayout* layout = Layout();
    if ((top.paragraph == 0 && top.column == 0) || !layout) {
        verticalScrollBar()->setValue(0);
        return;
    }
    // Rounded up: with a pitch of part pixels, rounding down would leave a
    // sliver of the row above at the top, and that row would count as the top.
    verticalScrollBar()->setValue(qCeil(layout->TopOf(top)));
}

QString PreviewEdit::ToolTipAt(const QPoint& point) const {
    const QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const QPointF at(point.x() + horizontalScrollBar()->value(), point.y() + verticalScrollBar()->value());
    const int position = layout ? layout->hitTest(at, Qt::ExactHit) : -1;
    if (position < 0) return {};
    QTextCursor c(document());
    c.setPosition(position);
    // The format a cursor reports is that of the character before it.
    if (!c.movePosition(QTextCursor::NextCharacter) || c.block().position() > position) return {};
    return c.charFormat().toolTip();
}

std::pair<int, int> PreviewEdit::ParagraphsInView() const {
    const ListingLayout* layout = Layout();
    if (!layout) return {0, -1};
    const qreal top = verticalScrollBar()->value();
    return layout->ParagraphsIn(top, top + viewport()->height());
}

void PreviewEdit::paintEvent(QPaintEvent* event) {
    if (beforePaint) beforePaint();
    QTextEdit::paintEvent(event);
}

QMimeData* PreviewEdit::createMimeDataFromSelection() const {
    if (beforeCopy) beforeCopy();
    return QTextEdit::createMimeDataFromSelection();
}

bool PreviewEdit::viewportEvent(QEvent* event) {
    // A text edit shows no tooltips of its characters by itself.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = ToolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        return true;
    }
    return QTextEdit::viewportEvent(event);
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
    // A read-only editor takes Home and End alone; with Ctrl they are the
    // habit of every other viewer.
    const bool toStart = event->matches(QKeySequence::MoveToStartOfDocument);
    if (toStart || event->matches(QKeySequence::MoveToEndOfDocument)) {
        verticalScrollBar()->triggerAction(toStart ? QAbstractSlider::SliderToMinimum
                                                   : QAbstractSlider::SliderToMaximum);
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
