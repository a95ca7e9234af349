#include "main/option_column.h"

#include <QEvent>
#include <QScrollBar>
#include <algorithm>

namespace listavo::app {
namespace {

// Room for at least the title and the open button when the window is low.
constexpr int kMinimumHeight = 120;

}  // namespace

OptionColumn::OptionColumn(QWidget* column, QWidget* parent) : QScrollArea(parent) {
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
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The scroll bar takes room beside the column, never from it.
    verticalScrollBar()->installEventFilter(this);
}

int OptionColumn::Width() const {
    int w = widget() ? widget()->sizeHint().width() : 0;
    if (widget()) w = std::max(w, widget()->minimumSizeHint().width());
    if (verticalScrollBar()->isVisibleTo(this)) w += verticalScrollBar()->sizeHint().width();
    return w + 2 * frameWidth();
}

QSize OptionColumn::sizeHint() const {
    const int h = widget() ? widget()->sizeHint().height() : kMinimumHeight;
    return QSize(Width(), h + 2 * frameWidth());
}

QSize OptionColumn::minimumSizeHint() const { return QSize(Width(), kMinimumHeight); }

bool OptionColumn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == verticalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace listavo::app
