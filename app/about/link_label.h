#pragma once

#include <QLabel>

namespace listavo::app {

// A static text that looks and acts like a hyperlink: underlined, drawn in
// the link colour, in the highlight colour while the mouse is over it.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

    QColor TextColour() const;

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetTextColour(QPalette::ColorRole role);
};

}  // namespace listavo::app
