#pragma once
// The preview's document layout: where each paragraph, row and character of
// the listing sits, and how the part in view is drawn.
//
// Qt's own rich-text layout must shape every paragraph above a place before
// it knows where that place is, so an option change on the largest programs
// kept the window busy for a quarter of a second. Here the rows come from the
// window's shared row index (window/preview_rows.h), and only the paragraphs
// in view are ever shaped. Rows break where Qt's layout breaks them with
// breaks anywhere (blanks hang past the edge); the tests hold the two side by
// side.
//
// Every paragraph takes the first one's block format (the preview gives all
// of them the same), and every character the document's default font.

#include <QAbstractTextDocumentLayout>
#include <QRawFont>
#include <QTextBlock>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "preview_rows.h"

class QTextLayout;

namespace listavo::app {

class ListingLayout final : public QAbstractTextDocumentLayout {
    Q_OBJECT
public:
    // Gives `document` this layout; the document owns it.
    static ListingLayout& Install(QTextDocument& document);

    // A row of the text, named by its paragraph and the character it starts with.
    struct Row {
        int paragraph = 0;
        int column = 0;
    };
    // The row at height `y` of the document (the nearest, above or below the text).
    Row RowAt(qreal y) const;
    // The top of the row that holds the character; a paragraph past the end means the last.
    qreal TopOf(Row row) const;
    // The first and last paragraph with a row between heights `top` and `bottom`.
    std::pair<int, int> ParagraphsIn(qreal top, qreal bottom) const;
    // The last paragraph with a row in `height` below the top of paragraph `first`'s first row.
    int LastParagraphIn(int first, qreal height) const;

    // Rows counted from `lines`, one a paragraph, instead of the document's
    // text: a face that brings its paragraphs up to date a few at a time
    // (after an option change) has the rows of the new text at once, and
    // `ensure(paragraph)` is asked to bring a paragraph up to date before it
    // is shaped. Null goes back to the document's text.
    void SetRowSource(window::PreviewLines* lines, std::function<void(int)> ensure);
    // The source's characters changed: its rows are counted again.
    void RowsChanged();
    // How often the rows were counted so far: a face that changed metrics
    // and characters together counts them once.
    int Measures() const { return measures_; }

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    explicit ListingLayout(QTextDocument* document);

    // What places every row; when any of it changes, every shaped paragraph goes.
    struct Metrics {
        qreal margin = 0;
        qreal pitch = 0;
        qreal firstX = 0, restX = 0;      // where a paragraph's first and later rows start
        qint64 firstWidth = 0, restWidth = 0;  // their room in 1/64 pixel; 0 = no breaks
        QFont font;
        bool operator==(const Metrics&) const = default;
    };
    Metrics CurrentMetrics() const;
    void Measure();
    QTextLayout& Shaped(const QTextBlock& block) const;
    void DrawParagraph(QPainter& painter, const QTextBlock& block, int paragraph, int firstRow, int lastRow,
                       const PaintContext& context) const;
    struct Glyphs {
        QFont font;
        QRawFont raw;
        qreal ascent = 0;  // from a row's top to its baseline
    };
    const Glyphs& GlyphsOf() const;
    int RowCount() const { return rows_.RowCount(); }
    qint64 Advance(char16_t c) const;

    Metrics metrics_;
    struct Probe {
        QFont font;
        QTextBlockFormat format;
        qreal pitch = 0;
    };
    mutable std::optional<Probe> probe_;
    mutable std::optional<Glyphs> glyphs_;  // the font's glyphs, for the font of metrics_  // the row pitch last found, and what it was found for
    window::PreviewLines* source_ = nullptr;
    int measures_ = 0;
    std::function<void(int)> ensure_;
    window::RowIndex rows_;
    qreal widest_ = 0;            // the widest row, for the text that does not break
    mutable std::vector<qint32> advances_;  // by UTF-16 unit, 1/64 pixel, under metrics_.font; -1 unknown
};

}  // namespace listavo::app
