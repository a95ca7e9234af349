/*
 * Turns listing lines into formatted paragraphs of a text document. The constructor asks the
 * styler once for the look of span classes 1 to 5 and keeps each as a character format. Both
 * Render overloads then append one paragraph a line and hand its runs to Write, which picks the
 * stored format through FormatFor. A style is thus fixed for the renderer's lifetime; another one
 * needs a new renderer.
 */
#include "preview/memo_render.h"

#include <QColor>
#include <QTextCursor>
#include <QTextDocument>

#include "listing/span_classes.h"

namespace listavo::app {

namespace {

window::PreviewSettings SettingsOf(PreviewStyle style) {
    window::PreviewSettings s;
    s.lowerCase = style.lowerCase;
    s.syntaxHighlighting = style.syntaxHighlighting;
    s.links = style.links;
    s.xref = style.xref;
    s.glyphs = style.glyphs;
    s.checksums = std::move(style.checksums);
    s.checksumTitle = std::move(style.checksumTitle);
    return s;
}

}  // namespace

MemoRenderer::MemoRenderer(PreviewStyle style, const Listing* listing) : styler_(SettingsOf(style), listing) {
    for (int n = 1; n <= 5; ++n) {
        const window::SpanLook& look = styler_.LookOf(n);
        QTextCharFormat& f = classFormats_[static_cast<std::size_t>(n)];
        // A class without a colour keeps no foreground brush, so ListingLayout paints it in the
        // palette's text colour.
        if (look.coloured) f.setForeground(QColor::fromRgb(look.rgb));
        if (look.underline) {
            f.setFontUnderline(true);
            // The preview draws its own, thinner and inside the row (PreviewEdit).
            f.setUnderlineColor(Qt::transparent);
        }
    }
}

const QTextCharFormat& MemoRenderer::FormatFor(int spanClass) const {
    // The range check also guards the six-element array: class 6 or -1 gets the plain format
    // instead of an index outside it.
    return (spanClass >= 1 && spanClass <= 5) ? classFormats_[static_cast<std::size_t>(spanClass)] : plain_;
}

void MemoRenderer::Render(QTextDocument& document, const Listing& listing, const QTextBlockFormat& paragraph) {
    QTextCursor cursor(&document);
    // Grouped into one edit, so the layout counts its rows once at the end, not after every
    // insertion.
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    // Read before anything is inserted: an empty document already has one block, which the first
    // line fills; otherwise three lines would give four paragraphs.
    bool first = document.isEmpty();
    for (std::size_t index = 0; index < listing.size(); ++index) {
        const ListingLine& line = listing[index];
        if (first) {
            if (cursor.blockFormat() != paragraph) cursor.setBlockFormat(paragraph);
            first = false;
        } else {
            cursor.insertBlock(paragraph, plain_);
        }
        Write(cursor, styler_.Line(line, index));
    }
    cursor.endEditBlock();
}

void MemoRenderer::Render(QTextDocument& document, window::PreviewLines& lines, const QTextBlockFormat& paragraph) {
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    bool first = document.isEmpty();
    for (const window::PreviewLine& line : lines.All()) {
        if (first) {
            if (cursor.blockFormat() != paragraph) cursor.setBlockFormat(paragraph);
            first = false;
        } else {
            cursor.insertBlock(paragraph, plain_);
        }
        Write(cursor, line);
    }
    cursor.endEditBlock();
}

void MemoRenderer::Write(QTextCursor& cursor, const window::PreviewLine& shown) const {
    for (const window::StyledRun& run : shown.runs) {
        // Start and length count UTF-16 units: start 4, length 3 takes units 4 to 6.
        const QString text = QString::fromUtf16(shown.text.data() + run.start, run.length);
        if (run.title.empty()) {
            cursor.insertText(text, FormatFor(run.spanClass));
            continue;
        }
        // A copy, since the tooltip belongs to this run and the class format is shared.
        QTextCharFormat titled = FormatFor(run.spanClass);
        titled.setToolTip(QString::fromStdString(run.title));
        if (run.missingTarget) {
            const window::SpanLook& look = styler_.LookOf(run);
            titled.setForeground(QColor::fromRgb(look.rgb));
            titled.setFontUnderline(look.underline);
            titled.setFontStrikeOut(look.strikeOut);
        }
        cursor.insertText(text, titled);
    }
}

}  // namespace listavo::app
