#include "main/option_column.h"

#include <QEvent>
#include <QScrollBar>
#include <algorithm>

namespace listavo::app {
OptionColumn::OptionColumn(QWidget* column, int minimumHeight, QWidget* parent)
    : QScrollArea(parent), minimumHeight_(minimumHeight) {
    setObjectName(QStringLiteral("optionColumn"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    setWidget(column);
    // The area itself draws no focus; its boxes do, and it scrolls to them.
    setFocusPolicy(Qt::NoFocus);
    // Same background as the window around it.
    viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    // As tall as its options where there is room; the column's stretch takes the rest.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The scroll bar takes room beside the column, never from it.
    verticalScrollBar()->installEventFilter(this);
    // It belongs to the column: styles that draw a bar's trough in the base
    // colour would give it the white of a text view, as the preview's has.
    QPalette bar = verticalScrollBar()->palette();
    bar.setColor(QPalette::Base, bar.color(QPalette::Window));
    verticalScrollBar()->setPalette(bar);
}

int OptionColumn::Width() const {
    int w = widget() ? widget()->sizeHint().width() : 0;
    if (widget()) w = std::max(w, widget()->minimumSizeHint().width());
    if (verticalScrollBar()->isVisibleTo(this)) w += verticalScrollBar()->sizeHint().width();
    return w + 2 * frameWidth();
}

QSize OptionColumn::sizeHint() const {
    const int h = widget() ? widget()->sizeHint().height() : minimumHeight_;
    return QSize(Width(), h + 2 * frameWidth());
}

QSize OptionColumn::minimumSizeHint() const { return QSize(Width(), minimumHeight_); }

bool OptionColumn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == verticalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace listavo::app
