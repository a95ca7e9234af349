#pragma once
// A group of options in the window's column, in a scroll area so that every
// box stays reachable on a screen too low for the whole column while the
// command buttons around it stay in view. While everything fits it looks like
// the bare group: no frame, no scroll bar, no extra width.

#include <QScrollArea>

namespace listavo::app {

class OptionColumn : public QScrollArea {
    Q_OBJECT
public:
    // Takes `column` over; it keeps its own width. It may shrink to
    // `minimumHeight` and scroll.
    OptionColumn(QWidget* column, int minimumHeight, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int Width() const;

    int minimumHeight_;
};

}  // namespace listavo::app
