#pragma once
// A one-line label for a path: elided in the middle so that the file name stays
// in view, the whole text as its tooltip, and never wider than it is given.
// However long the path, the window's columns keep their widths.

#include <QFrame>
#include <QString>

namespace listavo::app {

class ElidedLabel : public QFrame {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    void clear() { setText(QString()); }

    // What is drawn at the current width.
    QString ShownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

}  // namespace listavo::app
