#include "main/title_logo.h"

#include <QPainter>

#include "main/preview_font.h"
#include "main/qt_text.h"
#include "product.h"

namespace listavo::app {
namespace {

const QColor kBorder(0xB4, 0x9C, 0xE6);   // lilac
const QColor kField(0xD6, 0xD6, 0xD6);    // light grey
const QColor kDark(0x2A, 0x2A, 0x2A);
const QColor kGreen(0x1E, 0x8C, 0x32);

}  // namespace

QPixmap DrawTitleLogo(bool withCursor) {
    constexpr int border = 8;
    constexpr int cell = 16;  // one 8x8 character cell, doubled
    QPixmap pixmap(kTitleLogoWidth, kTitleLogoHeight);
    pixmap.fill(kBorder);
    QPainter p(&pixmap);
    const QRect field(border, border, kTitleLogoWidth - 2 * border, kTitleLogoHeight - 2 * border);
    p.fillRect(field, kField);

    QFont font = PreviewFont();
    font.setPixelSize(cell);
    p.setFont(font);
    const QString name = Str(product::kName).toUpper() + u' ';
    const QString version = Str(product::kVersion);
    const int x0 = field.left() + 2;
    const int baseline = field.top() + 4 + p.fontMetrics().ascent();
    p.setPen(kDark);
    p.drawText(x0, baseline, name);
    p.setPen(kGreen);
    p.drawText(x0 + p.fontMetrics().horizontalAdvance(name), baseline, version);
    if (withCursor) p.fillRect(QRect(x0, field.top() + 4 + cell + 4, cell, cell), kGreen);
    return pixmap;
}

QPixmap DrawAppIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(kBorder);
    QPainter p(&pixmap);
    const int b = size / 8;
    p.fillRect(QRect(b, b, size - 2 * b, size - 2 * b), kField);
    QFont font = PreviewFont();
    font.setPixelSize(size / 2);
    p.setFont(font);
    p.setPen(kDark);
    p.drawText(QRect(b, b, size - 2 * b, size / 2), Qt::AlignCenter, QStringLiteral("L"));
    p.fillRect(QRect(size / 2 - size / 8, size - 2 * b - size / 4, size / 4, size / 4), kGreen);
    return pixmap;
}

}  // namespace listavo::app
