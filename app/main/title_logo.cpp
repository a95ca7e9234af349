/*
 * Paints the title logo and the application icon into pixmaps, using the preview font and the
 * colours from the logo constants. Both start from a pixmap filled with the border colour and lay
 * the field over it, so the border is what the field leaves uncovered. Sizes are in pixels
 * throughout, fonts included.
 */
#include "main/title_logo.h"

#include <QPainter>

#include "main/preview_font.h"
#include "main/qt_text.h"
#include "product.h"
#include "logo_picture.h"

namespace listavo::app {
namespace {

QColor Rgb(std::uint32_t rgb) { return QColor::fromRgb(QRgb(rgb)); }

const QColor kBorderColour = Rgb(window::logo::kBorderRgb);
const QColor kField = Rgb(window::logo::kFieldRgb);
const QColor kDark = Rgb(window::logo::kDarkRgb);
const QColor kGreen = Rgb(window::logo::kGreenRgb);

}  // namespace

QPixmap DrawTitleLogo(bool withCursor) {
    using namespace window::logo;
    QPixmap pixmap(kTitleLogoWidth, kTitleLogoHeight);
    pixmap.fill(kBorderColour);
    QPainter p(&pixmap);
    const QRect field(kBorder, kBorder, kTitleLogoWidth - 2 * kBorder, kTitleLogoHeight - 2 * kBorder);
    p.fillRect(field, kField);

    QFont font = PreviewFont();
    font.setPixelSize(kCell);
    p.setFont(font);
    const QString name = Str(NameText());
    const QString version = Str(VersionText());
    const int x0 = field.left() + kTextLeft;
    // drawText takes the baseline, not the top edge, so the ascent is added to put the top of the
    // letters at kTextTop.
    const int baseline = field.top() + kTextTop + p.fontMetrics().ascent();
    p.setPen(kDark);
    p.drawText(x0, baseline, name);
    p.setPen(kGreen);
    // Starts where the name ends, measured in the font in use, so it also fits when PreviewFont
    // falls back to another font.
    p.drawText(x0 + p.fontMetrics().horizontalAdvance(name), baseline, version);
    if (withCursor) p.fillRect(QRect(x0, field.top() + kTextTop + kCell + kCursorGap, kCell, kCell), kGreen);
    return pixmap;
}

QPixmap DrawAppIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(kBorderColour);
    QPainter p(&pixmap);
    // For size 64 the border is 8 and the field 48 square; the letter is centred in a 32 pixel
    // high strip from y = 8, and the green block is 16 square at (24, 32).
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
