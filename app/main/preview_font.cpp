#include "main/preview_font.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QStringList>

#include "embedded_assets.h"

namespace listavo::app {

QString RegisterPreviewFont() {
    static const QString family = [] {
        const auto data = assets::TrueTypeFont();
        if (data.empty()) return QString();
        // The bytes live in the executable for its whole life.
        const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                                         static_cast<qsizetype>(data.size()));
        const int id = QFontDatabase::addApplicationFontFromData(bytes);
        return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

QFont PreviewFont() {
    const QString family = RegisterPreviewFont();
    if (family.isEmpty()) return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont font(family);
    // One advance for all characters: kerning has nothing to do, and skipping
    // it makes laying out long listings faster.
    font.setStyleHint(QFont::TypeWriter);
    font.setKerning(false);
    return font;
}

}  // namespace listavo::app
