/*
 * Shows its state by overwriting the text colour in its own palette as the mouse enters and
 * leaves, and turns a left-button release into clicked.
 */
#include "about/link_label.h"

#include <QMouseEvent>

namespace listavo::app {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    SetTextColour(QPalette::Link);
}

QColor LinkLabel::TextColour() const { return palette().color(QPalette::WindowText); }

void LinkLabel::SetTextColour(QPalette::ColorRole role) {
    QPalette pal = palette();
    // Only WindowText changes, so the Link and Highlight roles stay intact as sources for the next
    // switch.
    pal.setColor(QPalette::WindowText, pal.color(role));
    setPalette(pal);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
    SetTextColour(QPalette::Highlight);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event) {
    SetTextColour(QPalette::Link);
    QLabel::leaveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A release after dragging off the label is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
}

}  // namespace listavo::app
