#pragma once
// The preview control: a read-only rich-text view whose documents are laid
// out by ListingLayout, that stays at zoom 1 (the hanging indent and the row
// pitch are computed for the font size the window sets, so a zoomed view
// would misplace continuation lines) and shows a clear frame while it holds
// the keyboard focus.

#include <QTextEdit>
#include <functional>
#include <utility>

#include "preview/listing_layout.h"

namespace listavo::app {

class PreviewEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit PreviewEdit(QWidget* parent = nullptr);

    // A document for this preview, laid out the preview's way, in `font`;
    // the preview owns it.
    QTextDocument* NewDocument(const QFont& font);

    // The colour of the frame drawn while the preview has the focus.
    QColor FocusFrameColor() const;

    // Where the view stands: the paragraph whose row is at the top edge, and
    // the character that row starts with.
    using TopLine = ListingLayout::Row;
    TopLine LineAtTop() const;
    // Scrolls that line to the top edge, as near as the text allows.
    void ShowAtTop(TopLine line);
    // The tooltip of the character at `point` of the viewport; empty when it has none.
    QString ToolTipAt(const QPoint& point) const;
    // The paragraphs with a row in view, first and last.
    std::pair<int, int> ParagraphsInView() const;

    // Run before the view paints and before a selection is copied: the
    // window brings the paragraphs concerned up to date there.
    std::function<void()> beforePaint;
    std::function<void()> beforeCopy;

protected:
    void paintEvent(QPaintEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    const ListingLayout* Layout() const;
};

}  // namespace listavo::app
