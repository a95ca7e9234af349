#include "preview/memo_render.h"

#include <QColor>
#include <QTextCursor>
#include <QTextDocument>

#include "charmap/petscii.h"
#include "listing/span_classes.h"

namespace listavo::app {

MemoRenderer::MemoRenderer(PreviewStyle style) : style_(style) {
    // Every byte maps to one character of the Basic Multilingual Plane.
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = PETSCIItoCodePoint(static_cast<std::uint8_t>(b), style_.lowerCase);
        chars_[static_cast<std::size_t>(b)] = QChar(static_cast<char16_t>(cp));
    }
    for (int n = 1; n <= 5; ++n) {
        const SpanStyle* span = FindSpanStyle(n);
        const bool target = span->cls == SpanClass::Target;
        QTextCharFormat& f = classFormats_[static_cast<std::size_t>(n)];
        if (style_.syntaxHighlighting || (style_.links && target)) f.setForeground(QColor::fromRgb(span->rgb));
        if (style_.links && target) {
            f.setFontUnderline(true);
            // The preview draws its own, thinner and inside the row (PreviewEdit).
            f.setUnderlineColor(Qt::transparent);
        }
    }
}

const QTextCharFormat& MemoRenderer::FormatFor(int spanClass) const {
    return (spanClass >= 1 && spanClass <= 5) ? classFormats_[static_cast<std::size_t>(spanClass)] : plain_;
}

void MemoRenderer::Render(QTextDocument& document, const Listing& listing, const QTextBlockFormat& paragraph) {
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    QString run;
    bool first = document.isEmpty();
    for (const ListingLine& line : listing) {
        if (first) {
            if (cursor.blockFormat() != paragraph) cursor.setBlockFormat(paragraph);
            first = false;
        } else {
            cursor.insertBlock(paragraph, plain_);
        }
        int openClass = 0;
        run.clear();
        const std::size_t n = line.size();
        for (std::size_t i = 0; i < n; ++i) {
            const auto b = static_cast<std::uint8_t>(line[i]);
            if (b != 0) {
                run += chars_[b];
                continue;
            }
            if (!run.isEmpty()) {
                cursor.insertText(run, FormatFor(openClass));
                run.clear();
            }
            if (openClass > 0) {
                openClass = 0;
            } else if (++i < n) {
                openClass = SpanClassNumber(static_cast<std::uint8_t>(line[i]));
            }
        }
        // An unclosed span's text shows, but plain.
        if (!run.isEmpty()) cursor.insertText(run, plain_);
    }
    cursor.endEditBlock();
}

}  // namespace listavo::app
