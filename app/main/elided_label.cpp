/*
 * Keeps the full text and shortens it afresh at each paint, so a new width needs no stored state.
 */
#include "main/elided_label.h"

#include <QFontMetrics>
#include <QPainter>

namespace listavo::app {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QFrame(parent) {
    // Ignored lets the layout disregard the hinted width, so a long path cannot widen the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setText(text);
}

void ElidedLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    // The whole path, also when the label has to shorten it.
    setToolTip(text_);
    // The text is painted by hand, so assistive tools need it given as a name.
    setAccessibleName(text_);
    update();
}

QString ElidedLabel::ShownText() const {
    return fontMetrics().elidedText(text_, Qt::ElideMiddle, contentsRect().width());
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    return QSize(fm.horizontalAdvance(text_), fm.height()).grownBy(contentsMargins());
}

// No width is demanded for the text, only one line's height plus the margins.
QSize ElidedLabel::minimumSizeHint() const { return QSize(0, fontMetrics().height()).grownBy(contentsMargins()); }

void ElidedLabel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ShownText());
}

}  // namespace listavo::app
