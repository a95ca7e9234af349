#pragma once
// The column of options and commands, in a scroll area so that every control
// stays reachable on a screen too low for the whole column. While everything
// fits it looks like the bare column: no frame, no scroll bar, no extra width.

#include <QScrollArea>

namespace listavo::app {

class OptionColumn : public QScrollArea {
    Q_OBJECT
public:
    // Takes `column` over; it keeps its own width.
    explicit OptionColumn(QWidget* column, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int Width() const;
};

}  // namespace listavo::app
