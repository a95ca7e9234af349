#pragma once
// The preview control: a read-only rich-text view that stays at zoom 1 (the
// hanging indent and the row pitch are computed for the font size the window
// sets, so a zoomed view would misplace continuation lines), shows a clear
// frame while it holds the keyboard focus, and draws underlines one pixel
// thin in the text's last pixel row, where they never reach the row below
// (the font's own underline, at double size, does).

#include <QTextEdit>

class QPainter;

namespace listavo::app {

class PreviewEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit PreviewEdit(QWidget* parent = nullptr);

    // The colour of the frame drawn while the preview has the focus.
    QColor FocusFrameColor() const;

    // Where the view stands: the paragraph whose line is at the top edge, and
    // the character that line starts with.
    struct TopLine {
        int paragraph = 0;
        int column = 0;
    };
    TopLine LineAtTop() const;
    // Scrolls that line to the top edge, as near as the text allows.
    void ShowAtTop(TopLine line);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void PaintUnderlines(QPainter& painter, const QRect& area) const;
};

}  // namespace listavo::app
