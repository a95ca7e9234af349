#pragma once
#include <string>
#include <vector>
// Draws listing lines into a rich-text document: one paragraph per line, every
// byte one character of our PETSCII font, spans in their class colours and
// line-number targets underlined.

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <array>

#include "listing/listing.h"
#include "preview_rows.h"

class QTextCursor;
class QTextDocument;

namespace listavo::app {

struct PreviewStyle {
    bool lowerCase = false;
    bool syntaxHighlighting = true;
    bool links = true;
    bool xref = false;  // line numbers and targets carry the page's titles as tooltips
    Glyphs glyphs = Glyphs::Plus4;  // the machine's character set, as the page draws it
    std::vector<std::string> checksums = {};  // each line's, shown last on it
    std::string checksumTitle = {};           // their kind, as a tooltip
};

class MemoRenderer {
public:
    // `listing`: the whole listing, which the cross-reference reads; the
    // lines rendered come from it.
    explicit MemoRenderer(PreviewStyle style, const Listing* listing = nullptr);

    // Appends the lines as paragraphs after the document's (empty) first block,
    // each paragraph taking `paragraph` as its metrics. Every closed span is
    // coloured, however many a line holds; a span left open at the end of its
    // line is not.
    void Render(QTextDocument& document, const Listing& listing, const QTextBlockFormat& paragraph);
    // The same from lines made by the window's layer, every one made now.
    void Render(QTextDocument& document, window::PreviewLines& lines, const QTextBlockFormat& paragraph);
    // One line's runs at the cursor, each in its format.
    void Write(QTextCursor& cursor, const window::PreviewLine& shown) const;

    // The character format of span class 1..5 under this style, or the plain
    // format when the class is not drawn (or unknown).
    const QTextCharFormat& FormatFor(int spanClass) const;

private:
    window::PreviewStyler styler_;
    QTextCharFormat plain_;
    std::array<QTextCharFormat, 6> classFormats_;  // index = class number, 0 = plain
};

}  // namespace listavo::app
